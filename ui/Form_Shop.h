// Form_Shop: the main window. It holds the search form, the saved-searches
// panel and the buttons; its handlers carry the system's names. Outside
// services come through the AppContext, so every handler runs against fakes.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "search/Criteria.h"
#include "storage/cInifile.h"
#include "ui/Services.h"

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

 private:
  AppContext& context_;
  std::unique_ptr<Ui::Form_Shop> ui_;
  std::unique_ptr<storage::cInifile> ini_;
};

}  // namespace velora::ui
