// Form_Shop: the main window. It holds the search form, the saved-searches
// panel and the buttons; its handlers carry the system's names. Outside
// services come through the AppContext, so every handler runs against fakes.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/Criteria.h"
#include "storage/cInifile.h"
#include "ui/Services.h"

class QPushButton;

namespace Ui {
class Form_Shop;
}

namespace velora::ui {

class Form_Shop final : public QWidget {
  Q_OBJECT

 public:
  // Runs the window initialisation (panel and sign-in note hidden, lists
  // filled with their initial selections, loaded-name label empty). The
  // window is not shown.
  explicit Form_Shop(AppContext& context, QWidget* parent = nullptr);
  ~Form_Shop() override;
  Q_DISABLE_COPY_MOVE(Form_Shop)

  // The form as a criteria record, and back (programmatic selections run the
  // click handlers as user selections do).
  search::SearchCriteria Criteria() const;
  void ApplyCriteria(const search::SearchCriteria& criteria);

  // Applies a stored section ("Default" or a section id) with every fallback.
  void loadSavedItems(const std::string& sectionID);
  // The command-line phrase (first 100 characters) replaces the phrase.
  void SetPhrase(const std::string& phrase);
  // A search read from a site search page or a redirect address replaces the
  // form (the new-window choice stays); one information box lists what the
  // form has no place for. False, after a message and with the form as it
  // was, when no search can be read from it.
  bool ReadSearchAddress(const std::string& address);

  // True once a search could not be handed to the browser: the program then
  // ends with status 1.
  bool BrowserFailed() const { return browserFailed_; }

  // Handlers (public so start-up and tests can run them).
  void Command_Search_Click();
  void Command_Save_Click();
  void Command_SetDefault_Click();
  void Command_Cancel_Click();
  void Command_JumpEbay_Click();
  void Label_PayPal2_Click();
  void Command_About_Click();
  void Command_Options_Click();
  void Combo_AuctionType_Click();
  void Combo_Cats_Click();
  void Text_SearchTerms_Change();  // the user's edit: an address pasted whole is read
  void Command_Load_Click();
  void Command_LoadSearch_Click();
  void ListLoadOptions_DblClick();
  void Command_LoadEdit_Click();
  void Command_LoadDelete_Click();
  void Command_LoadCancel_Click();
  void Command_LoadHelp_Click();
  void Command_LoadIcon_Click();

  // The window's one options-file cursor, created on first use.
  storage::cInifile& Ini();

  // The button Enter runs when the focus is not on another button:
  // Command_Search, Command_LoadSearch while the panel is open, or none.
  QPushButton* DefaultButton() const { return defaultButton_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;  // first shown centred on the screen

 private:
  void SetDefaultButton(QPushButton* button);
  void ConnectHandlers();
  void InitialiseWindow();
  // One read or write of the options file through Ini(), Path set first.
  std::string ReadValue(std::string_view section, std::string_view key);
  void WriteValue(std::string_view section, std::string_view key, std::string_view value);
  void WriteCriteria(const std::string& section, const search::SearchCriteria& criteria);
  void DeleteSection(std::string_view section);
  std::vector<std::string> SavedSearchNames();  // "SavedSearches", in file order
  int Message(const std::string& text, int style, const std::string& title);
  // The panel's list, its chosen entry, and the enabling shared by its handlers.
  void FillList();
  std::pair<std::string, std::string> ChosenSearch();  // name, section id
  void SetSearchFormEnabled(bool enabled);
  void SetPanelActionsEnabled(bool enabled);
  void ShowListSelection(int row);
  void HidePanel();
  void SetLoadedName(const std::string& name);  // Label_LoadedOptionName and its tooltip

  AppContext& context_;
  std::unique_ptr<Ui::Form_Shop> ui_;
  std::unique_ptr<storage::cInifile> ini_;
  QPushButton* defaultButton_ = nullptr;
  bool placed_ = false;
  bool browserFailed_ = false;
};

}  // namespace velora::ui
