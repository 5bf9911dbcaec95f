// The loader takes only a windows library built with the executable's own
// interface; one from another build is refused before it is called.
#include <gtest/gtest.h>

#include <string>

#include "app/WindowsLoader.h"

namespace velora::app {
namespace {

TEST(WindowsLoaderTest, OnlyALibraryOfTheSameInterfaceIsTaken) {
  struct Case {
    const char* folder;  // below the stubs' folder
    bool taken;
    const char* error;  // part of the error when refused
  };
  const Case cases[] = {
      {"same/", true, ""},
      // Same version number as the executable's earlier guard, another layout.
      {"earlier/", false, "belongs to another build of the program"},
      {"other/", false, "belongs to another build of the program"},
      {"missing/", false, "velora-windows."},  // the file's name, whatever the system's ending
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string error;
    const WindowsEntry* windows = LoadWindows(std::string(VELORA_STUBS_DIR) + c.folder, error);
    ASSERT_EQ(windows != nullptr, c.taken) << error;
    if (windows != nullptr) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(windows->helpViewer("help", "ZivavovUri"), 42);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace velora::app
