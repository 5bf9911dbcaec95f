// The registry store behind the shell object, on real files in a temporary home.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Shell.h"
#include "platform/ShellError.h"
#include "platform/linux/Registry.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

// TempHomeTest supplies the temporary root, configHome and configDir, plus the Read and Write file
// helpers. The user root's file lives under configHome and the machine root's under configDir.
class ShellRegistryTest : public test::TempHomeTest {
 protected:
  std::string UserFile() const { return configHome + "/ZivavovUri/HKEY_CURRENT_USER.reg"; }
  std::string MachineFile() const { return configDir + "/ZivavovUri/HKEY_LOCAL_MACHINE.reg"; }
  std::unique_ptr<IShell> Shell() { return MakeLinuxShellFactory()->CreateShell(); }

  // Passes only if a ShellError is thrown whose source matches and whose description is not empty;
  // any other exception escapes and fails the test.
  static void ExpectError(const std::function<void()>& f, const std::string& source) {
    try {
      f();
      ADD_FAILURE() << "no ShellError";
    } catch (const ShellError& e) {
      EXPECT_EQ(e.Source(), source);
      EXPECT_FALSE(e.Description().empty());
    }
  }
};

// A trailing backslash names the key's default value, which the file writes as @.
constexpr const char* kMenu = "HKCU\\Software\\Microsoft\\Internet Explorer\\MenuExt\\&Velora - eBay\\";

TEST_F(ShellRegistryTest, ContextMenuEntryWritesReadsAndDeletes) {
  auto shell = Shell();
  shell->RegWrite(kMenu, std::string("res:///opt/velora/VloIE.dll/CHANDLE.HTM"), "REG_SZ");
  // The integer 17 stored as REG_BINARY reads back as the hex byte text "11".
  shell->RegWrite(std::string(kMenu) + "Contexts", std::int32_t{17}, "REG_BINARY");
  shell->RegWrite(std::string(kMenu) + "Flags", std::string("101"), "REG_SZ");

  // Long root, other case: the same value.
  const std::string probe = "HKEY_CURRENT_USER\\software\\microsoft\\INTERNET EXPLORER\\MenuExt\\&velora - eBay\\Flags";
  EXPECT_EQ(shell->RegRead(probe), "101");
  EXPECT_EQ(shell->RegRead(kMenu), "res:///opt/velora/VloIE.dll/CHANDLE.HTM");
  EXPECT_EQ(shell->RegRead(std::string(kMenu) + "contexts"), "11");

  const std::string file = Read(UserFile());
  EXPECT_EQ(file.rfind("REGEDIT4\n", 0), 0u) << file;
  // The section header keeps the case of the first write, and values follow in write order.
  EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\MenuExt\\&Velora - eBay]\n"
                      "@=\"res:///opt/velora/VloIE.dll/CHANDLE.HTM\"\n"
                      "\"Contexts\"=hex:11\n"
                      "\"Flags\"=\"101\"\n"),
            std::string::npos)
      << file;

  // Deleting the key takes its values and subkeys, and nothing else.
  shell->RegWrite(std::string(kMenu) + "Sub\\Deep\\X", std::string("y"), "REG_SZ");
  shell->RegWrite("HKCU\\Software\\Other\\Keep", std::string("k"), "REG_SZ");
  // The delete names the key in another case; its values and its Sub\Deep subkeys go, while the
  // sibling key under Other stays.
  shell->RegDelete("hkey_current_user\\SOFTWARE\\Microsoft\\Internet Explorer\\MenuExt\\&Velora - eBay\\");
  ExpectError([&] { shell->RegRead(probe); }, "WshShell.RegRead");
  ExpectError([&] { shell->RegRead(std::string(kMenu) + "Sub\\Deep\\X"); }, "WshShell.RegRead");
  EXPECT_EQ(shell->RegRead("HKCU\\Software\\Other\\Keep"), "k");
}

TEST_F(ShellRegistryTest, MissingThingsRaise) {
  auto shell = Shell();
  ExpectError([&] { shell->RegRead("HKCU\\Software\\Nothing\\Here"); }, "WshShell.RegRead");
  ExpectError([&] { shell->RegRead("HKCU\\Software\\Nothing\\"); }, "WshShell.RegRead");
  ExpectError([&] { shell->RegDelete("HKCU\\Software\\Nothing\\"); }, "WshShell.RegDelete");
  // An unknown root, an unknown type and a string given as REG_BINARY are all refused.
  ExpectError([&] { shell->RegRead("HKXX\\Software\\Nothing"); }, "WshShell.RegRead");
  ExpectError([&] { shell->RegWrite("HKCU\\A\\B", std::string("x"), "REG_MULTI"); }, "WshShell.RegWrite");
  ExpectError([&] { shell->RegWrite("HKCU\\A\\B", std::string("x"), "REG_BINARY"); }, "WshShell.RegWrite");
  // A key that exists but has no such value.
  shell->RegWrite("HKCU\\Software\\K\\Icon", std::string("i"), "REG_SZ");
  ExpectError([&] { shell->RegRead("HKCU\\Software\\K\\Flags"); }, "WshShell.RegRead");
  // The key exists but has no default value, so reading it fails.
  ExpectError([&] { shell->RegRead("HKCU\\Software\\K\\"); }, "WshShell.RegRead");
  // Deleting a value that is not there fails, as does reading one after it is deleted.
  ExpectError([&] { shell->RegDelete("HKCU\\Software\\K\\Flags"); }, "WshShell.RegDelete");
  shell->RegDelete("HKCU\\Software\\K\\Icon");
  ExpectError([&] { shell->RegRead("HKCU\\Software\\K\\Icon"); }, "WshShell.RegRead");
}

TEST_F(ShellRegistryTest, OddTextsSurviveTheFile) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"Quote\"d", "say \"hi\""},
      {"Back\\slash", "C:\\Apps\\"},
      {"Trailing", "ends with \\"},
      {"Lines", "one\r\ntwo\n"},
      {"Unicode", "Zürich ₤"},
      {"Empty", ""},
  };
  {
    // The first shell lives only in this inner block.
    auto shell = Shell();
    for (const auto& [name, text] : values) {
      // A backslash in a value name cannot be written through a path; the
      // file format still has to carry it, checked below through the file.
      if (name.find('\\') == std::string::npos) shell->RegWrite("HKCU\\Software\\T\\" + name, text, "REG_SZ");
    }
  }
  registry::File file("HKEY_CURRENT_USER");
  for (const auto& [name, text] : values) {
    registry::Value v;
    v.name = name;
    v.text = text;
    // The key name holds a ']' and the values include a backslash in a name and CR/LF in text, all
    // to be carried through Serialise and Parse.
    file.Set("Software\\T\\Sub ]key", v);
  }
  auto again = registry::File::Parse("HKEY_CURRENT_USER", file.Serialise());
  for (const auto& [name, text] : values) {
    // Looked up in lowercase: key lookup ignores case.
    const auto* v = again.FindValue("software\\t\\sub ]key", name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->text, text) << name;
  }
  auto shell = Shell();
  for (const auto& [name, text] : values) {
    if (name.find('\\') == std::string::npos) {
      EXPECT_EQ(shell->RegRead("HKCU\\Software\\T\\" + name), text) << name;
    }
  }
  // CRLF files (edited on Windows) read the same.
  std::string crlf;
  // Puts a '\r' before every '\n' in the stored file, then checks that reading still gives the
  // original text.
  for (char ch : Read(UserFile())) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  Write(UserFile(), crlf);
  EXPECT_EQ(shell->RegRead("HKCU\\Software\\T\\Quote\"d"), "say \"hi\"");
}

TEST_F(ShellRegistryTest, IntegersAsBinaryKeepTheirLowBytes) {
  auto shell = Shell();
  // Low byte first, with trailing zero bytes dropped but at least one byte kept: 256 gives 00,01,
  // 0 gives 00, and -1 keeps all four bytes.
  for (auto [n, text] : {std::pair{17, "11"}, std::pair{0, "00"}, std::pair{256, "00,01"}, std::pair{-1, "ff,ff,ff,ff"}}) {
    shell->RegWrite("HKCU\\B\\V", std::int32_t{n}, "REG_BINARY");
    EXPECT_EQ(shell->RegRead("HKCU\\B\\V"), text);
  }
  shell->RegWrite("HKCU\\B\\S", std::int32_t{17}, "REG_SZ");
  // The same integer as REG_SZ is stored as its decimal text.
  EXPECT_EQ(shell->RegRead("HKCU\\B\\S"), "17");
}

TEST_F(ShellRegistryTest, MachineRootNeedsTheRightsOfItsFolder) {
  // As a normal user cannot write HKLM, nobody cannot write a folder that
  // belongs to another user.
  std::filesystem::create_directories(configDir + "/ZivavovUri");
  if (::geteuid() != 0) {
    // Without root, a read-only folder is enough to block the write.
    std::filesystem::permissions(configDir + "/ZivavovUri", std::filesystem::perms(0555));
  } else {
    // Root ignores mode bits, so the parent folders are opened for traversal and a child drops to
    // another user, who cannot write the root-owned folder.
    std::filesystem::permissions(root, std::filesystem::perms(0755));
    std::filesystem::permissions(configDir, std::filesystem::perms(0755));
  }
  const std::string key = "HKLM\\Software\\Microsoft\\Internet Explorer\\Extensions\\{b6766192}\\Icon";
  // Returns 0 on success, 1 for a ShellError from RegWrite, and 2 for a ShellError from any other
  // source.
  auto attempt = [&] {
    try {
      MakeLinuxShellFactory()->CreateShell()->RegWrite(key, std::string("/opt/x.ico"), "REG_SZ");
      return 0;
    } catch (const ShellError& e) {
      return e.Source() == "WshShell.RegWrite" ? 1 : 2;
    }
  };
  if (::geteuid() == 0) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Exit code 3 marks a child that could not switch user.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
  } else {
    EXPECT_EQ(attempt(), 1);
  }
  // A refused write must not leave a machine file behind.
  EXPECT_FALSE(std::filesystem::exists(MachineFile()));
  // With the rights (here: as the folder's owner) the same write goes through.
  std::filesystem::permissions(configDir + "/ZivavovUri", std::filesystem::perms(0755));
  if (::geteuid() == 0) {
    EXPECT_EQ(attempt(), 0);
    // Root, key parts and the braced id are read in other cases and still match.
    EXPECT_EQ(Shell()->RegRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{B6766192}\\Icon"),
              "/opt/x.ico");
  }
}

TEST_F(ShellRegistryTest, ConcurrentWritersLoseNothingAndLeaveNoTemporaries) {
  // Four forked writers each write 15 values to their own key in the same user file; any exception
  // makes a child exit with 1.
  constexpr int kWriters = 4, kEach = 15;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        auto shell = MakeLinuxShellFactory()->CreateShell();
        for (int i = 0; i < kEach; ++i) {
          shell->RegWrite("HKCU\\W" + std::to_string(w) + "\\V" + std::to_string(i), std::to_string(i), "REG_SZ");
        }
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto shell = Shell();
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kEach; ++i) {
      // All 60 values must be present, so no writer's update replaced another's.
      EXPECT_EQ(shell->RegRead("HKCU\\W" + std::to_string(w) + "\\V" + std::to_string(i)), std::to_string(i));
    }
  }
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(configHome + "/ZivavovUri")) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "HKEY_CURRENT_USER.reg");
  }
  // The folder must hold the user file and nothing else, with no temporary files left over.
  EXPECT_EQ(entries, 1);
}

TEST_F(ShellRegistryTest, FailedWriteLeavesTheOldFile) {
  auto shell = Shell();
  shell->RegWrite("HKCU\\A\\V", std::string("old"), "REG_SZ");
  const std::string before = Read(UserFile());
  // A type the store refuses fails before anything is written.
  EXPECT_THROW(shell->RegWrite("HKCU\\A\\V", std::string("new"), "REG_NONE"), ShellError);
  EXPECT_THROW(shell->RegDelete("HKCU\\A\\Missing"), ShellError);
  EXPECT_EQ(Read(UserFile()), before);
}

}  // namespace
}  // namespace velora::platform
