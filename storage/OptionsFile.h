// The options file: its place, its creation, its layout's names, section ids.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace velora::storage {

inline constexpr std::string_view kOptionsFileName = "options.ini";
inline constexpr std::string_view kDataFolderName = "ZivavovUri";
inline constexpr std::string_view kSectionSavedSearches = "SavedSearches";
inline constexpr std::string_view kSectionDefault = "Default";
inline constexpr std::string_view kSectionGlobal = "Global";
inline constexpr std::string_view kKeySECID = "SECID";
inline constexpr std::string_view kKeyLocation = "Location";
inline constexpr std::string_view kKeyLocationIDX = "LocationIDX";

// A section id from a local time: year, month, day, hour, minute, second in
// decimal, joined without separators or padding (9:05:04 on 7 March 2006 gives
// 200637954). When `inUse` says the id is taken, a counter is appended
// ("-2", "-3", ...) until it is free; stored ids keep working as they are.
std::string MakeSectionId(const std::tm& localTime, const std::function<bool(const std::string&)>& inUse);

// The section id for a search saved under a new name: MakeSectionId with the
// ids "SavedSearches" already uses, read from the file in one go.
std::string NewSectionId(const std::string& optionsPath, const std::tm& localTime);

// The SECID marker: the second of the minute times 3.14, rounded (0..185).
std::string MakeSecId(const std::tm& localTime);

struct OptionsFileSetup {
  std::string optionsPath;  // data folder + "options.ini"
  std::string error;        // empty when the folder and the file are there
};

// Finds or creates the data folder and the options file. Never throws: a
// failure is described in `error` and the program carries on without saved
// options. A folder or file that another copy of the program creates at the
// same moment counts as created.
OptionsFileSetup PrepareOptionsFile(platform::IFileSystem& fs);

}  // namespace velora::storage

namespace Module_Safe {
// The executable's folder, ending in "/" ("./" when the system cannot say).
std::string ProgramFolder();
// $XDG_DATA_HOME/ZivavovUri/, else ~/.local/share/ZivavovUri/ (created when
// missing; ~ is $HOME, else the home the user database names), else, when no
// home can be had at all, the program folder. Ends in "/". Raises ShellError when the
// folder cannot be created. A relative $XDG_DATA_HOME is ignored (XDG calls it
// invalid). Missing folders of the base are created too (XDG asks for that),
// outermost first; $HOME itself is taken as existing.
std::string DataFolder(velora::platform::IFileSystem& fs);
}  // namespace Module_Safe
