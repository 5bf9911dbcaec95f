// The outside services a window gets at construction. Tests pass fakes and
// record what was asked; no modal box ever blocks a test.
#pragma once

#include <ctime>
#include <string>

#include "launch/SavedSearch.h"
#include "platform/Browser.h"
#include "platform/BrowserHosts.h"
#include "platform/Shell.h"

namespace velora::ui {

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // style: 16 critical, 48 exclamation, 64 information, 36 question Yes/No.
  // Returns 6 for Yes, 7 for No, 1 for OK. text lines are joined by "\r\n".
  virtual int MsgBox(const std::string& text, int style, const std::string& title) = 0;
};

class IInputBox {
 public:
  virtual ~IInputBox() = default;
  // The typed text; the empty text on Cancel.
  virtual std::string InputBox(const std::string& prompt, const std::string& title,
                               const std::string& proposed) = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::tm Now() = 0;  // local time
};

// Everything the three windows need from outside, fixed at start-up. The
// search setup (options path, redirect host) is the windowless search's own.
struct AppContext : launch::SearchSetup {
  std::string programFolder;  // ends in the system's folder separator
  std::string programFile = "ZivavovUri";  // the executable's file name
  std::string programName = "ZivavovUri";  // the source of the program's own errors
  // How the system names a file in a folder, and a desktop shortcut's file.
  std::string folderSeparator = "/";
  std::string shortcutExtension = ".desktop";
  std::string affiliateUrl;   // "Jump to eBay"
  std::string payPalUrl;      // the PayPal label
  std::string makerUrl;       // the about window's link
  platform::IBrowserLauncher* browser = nullptr;
  platform::IShellFactory* shells = nullptr;
  platform::IBrowserHosts* browserHosts = nullptr;  // the browser side of the integrations
  platform::IHelp* help = nullptr;
  IMessageBox* messages = nullptr;
  IInputBox* input = nullptr;
  IClock* clock = nullptr;
};

}  // namespace velora::ui
