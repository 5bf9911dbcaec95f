#include "ui/BrowserIntegration.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "browser/ExtensionIds.h"
#include "platform/Shell.h"

namespace velora::ui {
namespace {

using platform::IShell;
using platform::IShellFactory;
using platform::RegData;

// The class under which the browser treats the button as one that starts the
// program named in "Exec".
constexpr std::string_view kExecButtonClsid = "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}";
constexpr std::string_view kButtonText = "Velora - eBay";
constexpr std::string_view kButtonStatusText = "Launch Velora - eBay";
constexpr std::string_view kIconFile = "VLeBayIcon24.ico";
constexpr std::string_view kMenuPage = "VloIE.dll/CHANDLE.HTM";
// The menu entry shows for the default context (1) and for selected text (16).
constexpr std::int32_t kMenuContexts = 17;

struct RegValue {
  std::string path;
  RegData data;
  std::string type;
};

// Shell operations raise ShellError; any exception counts as the step failing.
// A shell object, or none when it cannot be had. Every step that needs one
// then fails on its own and is skipped, which is what the callers want.
std::unique_ptr<IShell> TryCreateShell(IShellFactory* shells) {
  if (shells == nullptr) return nullptr;
  try {
    return shells->CreateShell();
  } catch (const std::exception&) {
    return nullptr;
  }
}

void WriteEach(IShell* shell, const std::vector<RegValue>& values) {
  for (const auto& value : values) {
    if (shell == nullptr) continue;
    try {
      shell->RegWrite(value.path, value.data, value.type);
    } catch (const std::exception&) {
      // Skipped; the probe afterwards shows what took.
    }
  }
}

void DeleteKey(IShell* shell, std::string_view key) {
  if (shell == nullptr) return;
  try {
    shell->RegDelete(std::string(key));
  } catch (const std::exception&) {
    // Skipped as well.
  }
}

std::vector<RegValue> ButtonValues(const ProgramLocation& program) {
  const std::string key(kIEButtonKey);
  const std::string icon = program.folder + std::string(kIconFile);
  auto sz = [&key](std::string_view name, std::string data) {
    return RegValue{key + std::string(name), RegData(std::move(data)), "REG_SZ"};
  };
  return {
      sz("ButtonText", std::string(kButtonText)),
      sz("MenuText", std::string(kButtonText)),
      sz("MenuStatusBar", std::string(kButtonStatusText)),
      sz("Default Visible", "Yes"),
      sz("HotIcon", icon),
      sz("Icon", icon),
      sz("CLSID", std::string(kExecButtonClsid)),
      sz("Exec", program.folder + program.file),
  };
}

std::vector<RegValue> ContextMenuValues(const ProgramLocation& program) {
  const std::string key(kIEContextMenuKey);
  return {
      // The key path itself (ending in "\") names the key's default value.
      RegValue{key, RegData("res://" + program.folder + std::string(kMenuPage)), "REG_SZ"},
      RegValue{key + "Contexts", RegData(kMenuContexts), "REG_BINARY"},
      RegValue{key + "Flags", RegData(std::string("101")), "REG_SZ"},
  };
}

// The browser side follows the probes, so a registry write that failed
// leaves no browser files behind it.
void FollowWithBrowserSide(IShellFactory* shells, const BrowserSide* browser) {
  if (browser == nullptr || browser->hosts == nullptr) return;
  try {
    if (IsIEButtonInstalled(shells) || IsIEContextMenuInstalled(shells)) {
      browser->hosts->Install(browser->setup);
    } else {
      browser->hosts->Remove(browser->setup);
    }
  } catch (const std::exception&) {
    // Skipped, as every other step.
  }
}

void Toggle(IShellFactory* shells, bool installed, std::string_view key, const std::vector<RegValue>& values,
            const BrowserSide* browser) {
  {
    auto shell = TryCreateShell(shells);
    if (installed) {
      DeleteKey(shell.get(), key);
    } else {
      WriteEach(shell.get(), values);
    }
  }
  FollowWithBrowserSide(shells, browser);
}

}  // namespace

platform::BrowserHostSetup ShippedBrowserSide(const ProgramLocation& program) {
  platform::BrowserHostSetup setup;
  setup.hostName = browser::kNativeHostName;
  setup.hostPath = program.folder + browser::kNativeHostFile;
  setup.chromiumExtensionId = browser::kChromiumExtensionId;
  setup.firefoxAddonId = browser::kFirefoxAddonId;
  setup.crxPath = program.folder + browser::kCrxFile;
  setup.extensionVersion = browser::kExtensionVersion;
  return setup;
}

void ToggleIEButton(IShellFactory* shells, const ProgramLocation& program, const BrowserSide* browser) {
  Toggle(shells, IsIEButtonInstalled(shells), kIEButtonKey, ButtonValues(program), browser);
}

void ToggleIEContextMenu(IShellFactory* shells, const ProgramLocation& program, const BrowserSide* browser) {
  Toggle(shells, IsIEContextMenuInstalled(shells), kIEContextMenuKey, ContextMenuValues(program), browser);
}

}  // namespace velora::ui
