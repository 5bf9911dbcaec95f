#include "ui/Form_Shop.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QValidator>

#include <algorithm>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "base/Numeric.h"
#include "base/Text.h"
#include "catalog/Categories.h"
#include "catalog/ListControl.h"
#include "platform/ShellError.h"
#include "search/Checks.h"
#include "search/OptionLists.h"
#include "storage/OptionsFile.h"
#include "ui/Accessibility.h"
#include "ui/Labels.h"
#include "ui/QtBoxes.h"
#include "launch/SavedSearch.h"
#include "redirect/Redirect.h"
#include "ui/Windows.h"
#include "ui_Form_Shop.h"

namespace velora::ui {

namespace {

// The catalogue and the option lists fill a combo box through this. Selecting
// a position from the program runs the list's click handler, as a user's
// selection does, and also when the position does not change: QComboBox says
// nothing when the index stays the same, so the handler is called here.
class ComboList final : public catalog::IListControl {
 public:
  explicit ComboList(QComboBox& box, std::function<void()> onClick = {})
      : box_(box), onClick_(std::move(onClick)) {}

  void Clear() override { box_.clear(); }
  void AddItem(std::string_view text, int index) override {
    box_.insertItem(index, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), 0);
  }
  void SetItemData(int index, std::int32_t data) override { box_.setItemData(index, data); }
  std::int32_t ItemData(int index) const override { return box_.itemData(index).toInt(); }
  int ListCount() const override { return box_.count(); }
  int ListIndex() const override { return box_.currentIndex(); }
  void SetListIndex(int index) override {
    box_.setCurrentIndex(index >= 0 && index < box_.count() ? index : -1);
    if (onClick_) onClick_();
  }
  void SetEnabled(bool enabled) override { box_.setEnabled(enabled); }

 private:
  QComboBox& box_;
  std::function<void()> onClick_;
};

template <std::size_t N>
void FillOptionList(catalog::IListControl& list, const std::array<search::OptionEntry, N>& entries,
                    int initial) {
  for (std::size_t i = 0; i < N; ++i) {
    const int position = static_cast<int>(i);
    list.AddItem(entries[i].text, position);
    if (entries[i].itemData != 0) list.SetItemData(position, entries[i].itemData);
  }
  list.SetListIndex(initial);
}

// The four option lists take typed text, but the program only ever reads the
// selected position: typing leaves the list without one and keeps the text in
// view. Nothing typed becomes an entry, and Return does not pick the entry
// whose text was typed (that would read the text after all).
void KeepTypedTextUnselected(QComboBox* box) {
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  QLineEdit* edit = box->lineEdit();
  QObject::disconnect(edit, &QLineEdit::returnPressed, box, nullptr);
  QObject::connect(edit, &QLineEdit::textEdited, box, [box, edit](const QString& text) {
    if (box->currentIndex() == -1) return;
    const int cursor = edit->cursorPosition();
    box->setCurrentIndex(-1);  // this empties the edit field ...
    edit->setText(text);       // ... so the typed text is put back
    edit->setCursorPosition(cursor);
  });
}

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string ToUtf8(const QString& text) { return text.toStdString(); }

QString FromCodePoints(const QList<uint>& codePoints) {
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
}

// At most `limit` characters (code points, as the command line counts them),
// never cutting a character in two.
QString FirstCharacters(const QString& text, qsizetype limit) {
  QList<uint> codePoints = text.toUcs4();
  if (codePoints.size() > limit) codePoints.resize(limit);
  return FromCodePoints(codePoints);
}

// Holds a text box to `limit` characters. A line edit's own limit counts
// UTF-16 units, so an emoji would count twice. What goes over the limit is
// dropped from just before the cursor, which is where typing and pasting put
// their text, so the new text is cut and the old text stays; a text set by
// the program (cursor at the end) loses its end.
class CharacterLimit final : public QValidator {
 public:
  CharacterLimit(qsizetype limit, QObject* parent) : QValidator(parent), limit_(limit) {}

  State validate(QString& input, int& pos) const override {
    QList<uint> codePoints = input.toUcs4();
    const qsizetype excess = codePoints.size() - limit_;
    if (excess <= 0) return Acceptable;
    const qsizetype cursor = std::clamp<qsizetype>(input.left(pos).toUcs4().size(), 0, codePoints.size());
    const qsizetype fromCursor = std::min(excess, cursor);
    codePoints.remove(cursor - fromCursor, fromCursor);
    codePoints.resize(limit_);
    const qsizetype newCursor = std::min(cursor - fromCursor, limit_);
    input = FromCodePoints(codePoints);
    pos = static_cast<int>(FromCodePoints(codePoints.first(newCursor)).size());
    return Acceptable;
  }

 private:
  qsizetype limit_;
};

constexpr std::size_t kSavedNameMaxLength = 100;

}  // namespace

Form_Shop::Form_Shop(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::Form_Shop>()) {
  ui_->setupUi(this);

  // "Search For:" stands out a size above the rest of the window.
  QFont searchFor = ui_->Label_SearchFor->font();
  searchFor.setBold(true);
  if (searchFor.pointSizeF() > 0) searchFor.setPointSizeF(searchFor.pointSizeF() * 9.75 / 8.25);
  ui_->Label_SearchFor->setFont(searchFor);

  // "Only display items with PayPal payment options." reads as one sentence
  // made of the check box, the link and the rest of the caption.
  // The check box keeps a little room after its text already; the rest of
  // the caption follows the link one blank apart.
  ui_->Layout_PayPal->setSpacing(0);
  ui_->Label_PayPal3->setContentsMargins(ui_->Label_PayPal3->fontMetrics().horizontalAdvance(QLatin1Char(' ')), 0, 0, 0);
  ui_->Check_PayPal->setAccessibleName(QStringLiteral("Only display items with PayPal payment options."));
  // The link is a keyboard stop between its check box and the next one, and
  // opens on Enter or Space as on a click.
  MakeFocusableLink(ui_->Label_PayPal2);
  ui_->Label_PayPal2->setAccessibleName(QStringLiteral("PayPal"));
  ui_->Label_PayPal2->setAccessibleDescription(QStringLiteral("Opens the PayPal page in the browser"));
  ui_->Label_PayPal2->installEventFilter(this);
  ui_->Label_PayPal3->installEventFilter(this);

  // The note takes the colour of an active title bar, the highlight here.
  QPalette note = ui_->Label_SignIn->palette();
  note.setColor(QPalette::WindowText, note.color(QPalette::Active, QPalette::Highlight));
  ui_->Label_SignIn->setPalette(note);

  // A button with the focus takes Enter itself; elsewhere Enter goes to the
  // window's default button (keyPressEvent).
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  // "?" is a small square button beside the panel's row of captions.
  ui_->Command_LoadHelp->setMaximumWidth(ui_->Command_LoadHelp->sizeHint().height() * 3 / 2);

  for (QComboBox* box : {ui_->Combo_AuctionType, ui_->Combo_SortOptions, ui_->Combo_DisplayHours,
                         ui_->Combo_PageResults}) {
    KeepTypedTextUnselected(box);
  }

  // The phrase counts characters, as the command line does.
  ui_->Text_SearchTerms->setMaxLength(32767);
  ui_->Text_SearchTerms->setValidator(new CharacterLimit(search::kPhraseMaxLength, ui_->Text_SearchTerms));

  // A screen reader names each input by the label the eye reads beside it
  // (or the caption of the frame it sits in), not by its current value.
  const std::pair<QWidget*, const char*> names[] = {
      {ui_->Text_SearchTerms, "Search For"},
      {ui_->Combo_Cats, "Search In"},
      {ui_->Combo_SubCat, "Subcategories"},
      {ui_->Text_MinPrice, "Minimum Price"},
      {ui_->Text_MaxPrice, "Maximum Price"},
      {ui_->Combo_AuctionType, "Auction Type Options"},
      {ui_->Combo_SortOptions, "Sort Options"},
      {ui_->Combo_DisplayHours, "Display listings ending in"},
      {ui_->Combo_PageResults, "Results per page"},
      {ui_->ListLoadOptions, "Saved searches"},
  };
  for (const auto& [widget, name] : names) {
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
      NameForScreenReaders(box, QString::fromUtf8(name));
    } else {
      widget->setAccessibleName(QString::fromUtf8(name));
    }
  }

  // The panel's actions follow the selection: a click on the blank part of
  // the list leaves nothing chosen and nothing to act on.
  connect(ui_->ListLoadOptions, &QListWidget::itemSelectionChanged, this,
          [this] { SetPanelActionsEnabled(!ui_->ListLoadOptions->selectedItems().isEmpty()); });

  ConnectHandlers();
  InitialiseWindow();
}

Form_Shop::~Form_Shop() = default;

void Form_Shop::ConnectHandlers() {
  connect(ui_->Command_Search, &QPushButton::clicked, this, &Form_Shop::Command_Search_Click);
  connect(ui_->Command_Load, &QPushButton::clicked, this, &Form_Shop::Command_Load_Click);
  connect(ui_->Command_JumpEbay, &QPushButton::clicked, this, &Form_Shop::Command_JumpEbay_Click);
  connect(ui_->Command_About, &QPushButton::clicked, this, &Form_Shop::Command_About_Click);
  connect(ui_->Command_SetDefault, &QPushButton::clicked, this, &Form_Shop::Command_SetDefault_Click);
  connect(ui_->Command_Save, &QPushButton::clicked, this, &Form_Shop::Command_Save_Click);
  connect(ui_->Command_Options, &QPushButton::clicked, this, &Form_Shop::Command_Options_Click);
  connect(ui_->Command_Cancel, &QPushButton::clicked, this, &Form_Shop::Command_Cancel_Click);

  connect(ui_->Command_LoadSearch, &QPushButton::clicked, this, &Form_Shop::Command_LoadSearch_Click);
  connect(ui_->Command_LoadEdit, &QPushButton::clicked, this, &Form_Shop::Command_LoadEdit_Click);
  connect(ui_->Command_LoadIcon, &QPushButton::clicked, this, &Form_Shop::Command_LoadIcon_Click);
  connect(ui_->Command_LoadDelete, &QPushButton::clicked, this, &Form_Shop::Command_LoadDelete_Click);
  connect(ui_->Command_LoadCancel, &QPushButton::clicked, this, &Form_Shop::Command_LoadCancel_Click);
  connect(ui_->Command_LoadHelp, &QPushButton::clicked, this, &Form_Shop::Command_LoadHelp_Click);
  connect(ui_->ListLoadOptions, &QListWidget::itemDoubleClicked, this, &Form_Shop::ListLoadOptions_DblClick);

  // `activated` is the user's choice, also of the entry already chosen.
  connect(ui_->Combo_AuctionType, &QComboBox::activated, this, &Form_Shop::Combo_AuctionType_Click);
  connect(ui_->Combo_Cats, &QComboBox::activated, this, &Form_Shop::Combo_Cats_Click);
  // The user's edits only: the program's own setText never reads an address.
  connect(ui_->Text_SearchTerms, &QLineEdit::textEdited, this, &Form_Shop::Text_SearchTerms_Change);
}

void Form_Shop::InitialiseWindow() {
  HidePanel();
  ui_->Label_SignIn->setVisible(false);

  ComboList auctionTypes(*ui_->Combo_AuctionType, [this] { Combo_AuctionType_Click(); });
  FillOptionList(auctionTypes, search::kAuctionTypes, search::kInitialAuctionType);
  ComboList sortOptions(*ui_->Combo_SortOptions);
  FillOptionList(sortOptions, search::kSortOptions, search::kInitialSortOption);
  ComboList displayHours(*ui_->Combo_DisplayHours);
  FillOptionList(displayHours, search::kDisplayHours, search::kInitialDisplayHours);
  ComboList pageResults(*ui_->Combo_PageResults);
  FillOptionList(pageResults, search::kPageResults, search::kInitialPageResults);

  ComboList cats(*ui_->Combo_Cats, [this] { Combo_Cats_Click(); });
  catalog::LoadCategories(cats);
  cats.SetListIndex(0);

  SetLoadedName({});
  SetDefaultButton(ui_->Command_Search);
}

// The label may be narrower than the name: it shows what fits, and the
// tooltip the whole name.
void Form_Shop::SetLoadedName(const std::string& name) {
  const QString text = FromUtf8(name);
  ui_->Label_LoadedOptionName->setText(text);
  ui_->Label_LoadedOptionName->setToolTip(text);
}

// ---------------------------------------------------------------- the form

search::SearchCriteria Form_Shop::Criteria() const {
  search::SearchCriteria c;
  c.phrase = ToUtf8(ui_->Text_SearchTerms->text());
  c.titleDesc = ui_->Check_TitleDesc->isChecked();
  c.auctionType = ui_->Combo_AuctionType->currentIndex();
  c.sortOrder = ui_->Combo_SortOptions->currentIndex();
  c.category = ui_->Combo_Cats->currentIndex();
  c.subCategory = ui_->Combo_SubCat->currentIndex();
  c.maxPrice = ToUtf8(ui_->Text_MaxPrice->text());
  c.minPrice = ToUtf8(ui_->Text_MinPrice->text());
  c.payPal = ui_->Check_PayPal->isChecked();
  c.newWindow = ui_->Check_NewWindow->isChecked();
  c.listingEnd = ui_->Combo_DisplayHours->currentIndex();
  c.getItFast = ui_->Check_GetItFast->isChecked();
  c.resultsPerPage = ui_->Combo_PageResults->currentIndex();
  return c;
}

void Form_Shop::ApplyCriteria(const search::SearchCriteria& c) {
  ui_->Text_SearchTerms->setText(FromUtf8(c.phrase));
  ui_->Check_TitleDesc->setChecked(c.titleDesc);
  ComboList(*ui_->Combo_AuctionType, [this] { Combo_AuctionType_Click(); }).SetListIndex(c.auctionType);
  ComboList(*ui_->Combo_SortOptions).SetListIndex(c.sortOrder);
  // The category change refills the subcategory list even when the category
  // stays the same; the subcategory goes into the refilled list.
  ComboList(*ui_->Combo_Cats, [this] { Combo_Cats_Click(); }).SetListIndex(c.category);
  if (c.subCategory >= 0 && c.subCategory < ui_->Combo_SubCat->count()) {
    ui_->Combo_SubCat->setCurrentIndex(c.subCategory);
  }
  ui_->Text_MaxPrice->setText(FromUtf8(c.maxPrice));
  ui_->Text_MinPrice->setText(FromUtf8(c.minPrice));
  ui_->Check_PayPal->setChecked(c.payPal);
  ui_->Check_NewWindow->setChecked(c.newWindow);
  ComboList(*ui_->Combo_DisplayHours).SetListIndex(c.listingEnd);
  ui_->Check_GetItFast->setChecked(c.getItFast);
  ComboList(*ui_->Combo_PageResults).SetListIndex(c.resultsPerPage);
}

void Form_Shop::loadSavedItems(const std::string& sectionID) {
  ApplyCriteria(launch::ReadStoredSearch(Ini(), context_.optionsPath, sectionID));
}

void Form_Shop::SetPhrase(const std::string& phrase) {
  ui_->Text_SearchTerms->setText(FirstCharacters(FromUtf8(phrase), search::kPhraseMaxLength));
}

bool Form_Shop::ReadSearchAddress(const std::string& address) {
  const launch::ReadAddressOutcome read = launch::ReadAddress(address, Ini(), context_);
  if (!read.search) {
    Message("Velora could not read a search from this address:\r\n" + read.error, search::kStyleExclamation,
            "Search Read From Address");
    return false;
  }
  search::SearchCriteria criteria = read.search->criteria;
  criteria.newWindow = ui_->Check_NewWindow->isChecked();  // how to open, not what to search
  ApplyCriteria(criteria);
  // The form now holds another search than the one loaded: as on a fresh
  // form, Save Search proposes no name and cannot write over the loaded one.
  SetLoadedName({});
  if (const auto m = launch::LeftOutMessage(read.search->leftOut)) Message(m->text, m->style, m->title);
  return true;
}

void Form_Shop::Text_SearchTerms_Change() {
  // A paste, and of an address: the box then holds the whole clipboard (or
  // the selection a middle click pastes), cut to the box's length. Typing
  // an address never triggers this half-way, as it matches no clipboard.
  const QString text = ui_->Text_SearchTerms->text().trimmed();
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || text.isEmpty()) return;
  for (const auto mode : {QClipboard::Clipboard, QClipboard::Selection}) {
    const QString pasted = clipboard->text(mode);
    if (FirstCharacters(pasted, search::kPhraseMaxLength).trimmed() != text) continue;
    const std::string address = ToUtf8(pasted.trimmed());
    if (!redirect::IsSearchAddress(address)) continue;
    ReadSearchAddress(address);
    return;
  }
}

void Form_Shop::Combo_AuctionType_Click() {
  ui_->Label_SignIn->setVisible(ui_->Combo_AuctionType->currentIndex() == search::kCompletedItemsOnly);
}

void Form_Shop::Combo_Cats_Click() {
  ComboList cats(*ui_->Combo_Cats);
  ComboList sub(*ui_->Combo_SubCat);
  catalog::CategoryChanged(cats, sub);
}

// ------------------------------------------------------------ the options file

storage::cInifile& Form_Shop::Ini() {
  if (!ini_) ini_ = std::make_unique<storage::cInifile>();
  return *ini_;
}

std::string Form_Shop::ReadValue(std::string_view section, std::string_view key) {
  return storage::ReadSetting(Ini(), context_.optionsPath, section, key);
}

void Form_Shop::WriteValue(std::string_view section, std::string_view key, std::string_view value) {
  storage::WriteSetting(Ini(), context_.optionsPath, section, key, value);
}

void Form_Shop::WriteCriteria(const std::string& section, const search::SearchCriteria& criteria) {
  for (const auto& [key, value] : search::StoredValues(criteria)) WriteValue(section, key, value);
}

int Form_Shop::Message(const std::string& text, int style, const std::string& title) {
  if (!context_.messages) return style == search::kStyleQuestionYesNo ? search::kAnswerNo : 1;
  return context_.messages->MsgBox(text, style, title);
}

// ------------------------------------------------------------------- buttons

void Form_Shop::Command_Search_Click() {
  const search::SearchCriteria criteria = Criteria();
  if (const auto failure = search::CheckSearch(criteria); failure != search::CheckFailure::None) {
    const search::Message m = search::SearchCheckMessage(failure);
    Message(m.text, m.style, m.title);
    return;
  }
  hide();
  const std::optional<std::string> address = launch::SearchAddress(criteria, Ini(), context_);
  const bool opened = address && context_.browser && context_.browser->OpenInBrowser(*address, criteria.newWindow);
  if (!opened) {
    browserFailed_ = true;
    const search::Message m = search::BrowserFailedMessage();
    Message(m.text, m.style, m.title);
  }
  close();
}

void Form_Shop::Command_Cancel_Click() {
  hide();
  close();
}

void Form_Shop::Command_JumpEbay_Click() {
  hide();
  if (context_.browser) context_.browser->OpenInBrowser(context_.affiliateUrl, true);
  close();
}

void Form_Shop::Label_PayPal2_Click() {
  if (context_.browser) context_.browser->OpenInBrowser(context_.payPalUrl, true);
}

void Form_Shop::Command_About_Click() { ShowAboutWindow(this, context_); }

void Form_Shop::Command_Options_Click() { ShowOptionsWindow(this, context_); }

void Form_Shop::Command_Save_Click() {
  const search::SearchCriteria criteria = Criteria();
  if (const auto failure = search::CheckSave(criteria); failure != search::CheckFailure::None) {
    const search::Message m = search::SaveCheckMessage(failure);
    Message(m.text, m.style, m.title);
    return;
  }

  SystemClock systemClock;
  const std::tm now = context_.clock ? context_.clock->Now() : systemClock.Now();
  const std::string loadedName = ToUtf8(ui_->Label_LoadedOptionName->text());

  std::string typed;
  for (;;) {
    typed = context_.input ? context_.input->InputBox("Save Velora eBay search options as:", "Save Search Options",
                                                      loadedName)
                           : std::string();
    // Characters, not bytes: a name in Cyrillic counts as many as one in Latin.
    if (Utf8Length(TrimBlanks(typed)) <= kSavedNameMaxLength) break;
    const search::Message m = search::SaveNameTooLongMessage();
    Message(m.text, m.style, m.title);
  }

  if (!TrimBlanks(typed).empty()) {
    std::string sectionId;
    if (!loadedName.empty() && typed == loadedName) {
      sectionId = ReadValue(storage::kSectionSavedSearches, typed);
    }
    // A new name, or the loaded search was deleted since it was loaded: its
    // name is no longer listed, so it is saved as a new search.
    if (sectionId.empty()) {
      sectionId = storage::NewSectionId(context_.optionsPath, now);
      WriteValue(storage::kSectionSavedSearches, typed, sectionId);
    }
    WriteCriteria(sectionId, criteria);
  }
  ui_->Command_Search->setFocus(Qt::OtherFocusReason);
}

void Form_Shop::Command_SetDefault_Click() {
  const search::SearchCriteria criteria = Criteria();
  DeleteSection(storage::kSectionDefault);
  WriteCriteria(std::string(storage::kSectionDefault), criteria);
  SystemClock systemClock;
  const std::tm now = context_.clock ? context_.clock->Now() : systemClock.Now();
  WriteValue(storage::kSectionDefault, storage::kKeySECID, storage::MakeSecId(now));
  Message("Default search options have been saved.", search::kStyleInformation, "Default Search Options");
  ui_->Command_Search->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------- the panel

std::vector<std::string> Form_Shop::SavedSearchNames() {
  std::vector<std::string> names;
  std::int32_t count = 0;
  Ini().Path(context_.optionsPath);
  Ini().Section(storage::kSectionSavedSearches);
  Ini().EnumerateCurrentSection(names, count);
  return names;
}

void Form_Shop::DeleteSection(std::string_view section) {
  // An empty section name would leave the profile functions to decide what it
  // means; no stored search lives there, so nothing is removed.
  if (section.empty()) return;
  Ini().Path(context_.optionsPath);
  Ini().Section(section);
  Ini().DeleteSection();
}

void Form_Shop::FillList() {
  ui_->ListLoadOptions->clear();
  for (const std::string& name : SavedSearchNames()) ui_->ListLoadOptions->addItem(FromUtf8(name));
}

std::pair<std::string, std::string> Form_Shop::ChosenSearch() {
  const QList<QListWidgetItem*> selected = ui_->ListLoadOptions->selectedItems();
  if (selected.isEmpty()) return {};
  std::string name = ToUtf8(selected.front()->text());
  std::string id = ReadValue(storage::kSectionSavedSearches, name);
  return {std::move(name), std::move(id)};
}

void Form_Shop::SetSearchFormEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui_->Frame_Auction, ui_->Frame_Cats, ui_->Frame_Price, ui_->Frame_Sort, ui_->Frame_List,
           ui_->Command_Load, ui_->Command_Search, ui_->Command_Save, ui_->Command_SetDefault,
           ui_->Text_SearchTerms, ui_->Check_TitleDesc, ui_->Check_NewWindow}) {
    w->setEnabled(enabled);
  }
}

void Form_Shop::SetPanelActionsEnabled(bool enabled) {
  for (QPushButton* b : {ui_->Command_LoadSearch, ui_->Command_LoadEdit, ui_->Command_LoadIcon,
                         ui_->Command_LoadDelete}) {
    b->setEnabled(enabled);
  }
}

// After filling: an empty list leaves only Close and "?" to press.
void Form_Shop::ShowListSelection(int row) {
  if (ui_->ListLoadOptions->count() == 0) {
    SetPanelActionsEnabled(false);
    ui_->Command_LoadCancel->setFocus(Qt::OtherFocusReason);
    return;
  }
  ui_->ListLoadOptions->setCurrentRow(row);
  SetPanelActionsEnabled(true);
  ui_->Command_LoadSearch->setFocus(Qt::OtherFocusReason);
}

void Form_Shop::HidePanel() {
  ui_->Frame_Load->setVisible(false);
  ui_->Frame_Load->lower();
  ui_->Frame_Load->setEnabled(false);
}

void Form_Shop::Command_Load_Click() {
  ui_->Frame_Load->setEnabled(true);
  SetSearchFormEnabled(false);
  SetDefaultButton(nullptr);
  FillList();
  ui_->Frame_Load->raise();
  ui_->Frame_Load->setVisible(true);
  SetDefaultButton(ui_->Command_LoadSearch);
  ShowListSelection(0);
}

void Form_Shop::Command_LoadSearch_Click() {
  // Nothing chosen, nothing to run (the button is disabled then, too).
  if (ui_->ListLoadOptions->selectedItems().isEmpty()) return;
  const auto [name, sectionId] = ChosenSearch();
  for (QWidget* frame : {ui_->Frame_Auction, ui_->Frame_Cats, ui_->Frame_Price, ui_->Frame_Sort, ui_->Frame_List}) {
    frame->setEnabled(true);
  }
  loadSavedItems(sectionId);
  SetDefaultButton(nullptr);
  for (QPushButton* b : {ui_->Command_Load, ui_->Command_Search, ui_->Command_Save, ui_->Command_SetDefault}) {
    b->setEnabled(true);
  }
  SetLoadedName(name);
  SetDefaultButton(ui_->Command_Search);
  ui_->Check_TitleDesc->setEnabled(true);
  ui_->Check_NewWindow->setEnabled(true);
  Command_Search_Click();
}

void Form_Shop::ListLoadOptions_DblClick() {
  // A double-click that hits no entry has no search to run.
  if (ui_->ListLoadOptions->selectedItems().isEmpty()) return;
  Command_LoadSearch_Click();
}

void Form_Shop::Command_LoadEdit_Click() {
  // Without a chosen entry Edit would load the factory values over the form.
  if (ui_->ListLoadOptions->selectedItems().isEmpty()) return;
  const auto [name, sectionId] = ChosenSearch();
  HidePanel();
  SetSearchFormEnabled(true);
  loadSavedItems(sectionId);
  SetDefaultButton(ui_->Command_Search);
  SetLoadedName(name);
  ui_->Command_Load->setFocus(Qt::OtherFocusReason);
}

void Form_Shop::Command_LoadDelete_Click() {
  const QList<QListWidgetItem*> selected = ui_->ListLoadOptions->selectedItems();
  if (selected.isEmpty()) return;
  const std::string name = ToUtf8(selected.front()->text());
  if (Message("Are you sure you want to delete '" + name + "' search options?", search::kStyleQuestionYesNo,
              "Confirm Delete") != search::kAnswerYes) {
    return;
  }
  const int k = ui_->ListLoadOptions->row(selected.front());
  const std::string sectionId = ReadValue(storage::kSectionSavedSearches, name);
  Ini().Path(context_.optionsPath);
  Ini().Section(storage::kSectionSavedSearches);
  Ini().Key(name);
  Ini().DeleteKey();
  // A name without a section id has no section of its own to remove.
  DeleteSection(sectionId);
  FillList();
  ShowListSelection(k >= 1 ? k - 1 : 0);
}

void Form_Shop::Command_LoadCancel_Click() {
  HidePanel();
  SetDefaultButton(nullptr);
  SetSearchFormEnabled(true);
  SetDefaultButton(ui_->Command_Search);
  ui_->Command_Load->setFocus(Qt::OtherFocusReason);
}

void Form_Shop::Command_LoadHelp_Click() {
  if (context_.help) context_.help->ShowHelp();
}

// ------------------------------------------------------- the desktop launcher

void Form_Shop::Command_LoadIcon_Click() {
  const QList<QListWidgetItem*> selected = ui_->ListLoadOptions->selectedItems();
  const std::string name = selected.isEmpty() ? std::string() : ToUtf8(selected.front()->text());
  if (name.empty()) {
    Message("Plese select a saved search in order to create a Velora quick search shortcut.",
            search::kStyleExclamation, "Velora Desktop Icon");
    return;
  }

  const std::string sectionId = ReadValue(storage::kSectionSavedSearches, name);
  const std::string phrase = ReadValue(sectionId, search::kKeySF);
  const std::optional<double> category = ParseNumber(ReadValue(sectionId, search::kKeySI));
  if (!category || (TrimBlanks(phrase).empty() && *category == 0)) {
    Message("Cannot create search icon.  Please enter a search phrase or choose a category.\r\n"
            "Choosing a category with no search phrase will display all auctions that match\r\n"
            "your other criteria.\r\n"
            "\r\n"
            "Icon not created.",
            search::kStyleInformation, "Invalid Search Phrase");
    return;
  }

  // Every step runs, as far as the steps before it let it; the message
  // reports the most recent failure.
  std::optional<platform::ShellError> lastError;
  const auto step = [&](const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::ShellError& e) {
      lastError = e;
    } catch (const std::exception& e) {
      lastError.emplace(e.what(), context_.programName);
    }
  };
  const auto require = [&](const void* object) {
    if (!object) throw platform::ShellError("Object required", context_.programName);
  };

  std::unique_ptr<platform::IShell> shell;
  step([&] {
    if (!context_.shells) throw platform::ShellError("ActiveX component can't create object", "WScript.Shell");
    shell = context_.shells->CreateShell();
  });
  std::string desktop;
  step([&] {
    require(shell.get());
    desktop = shell->SpecialFolders("Desktop");
  });
  std::unique_ptr<platform::IShortcut> shortcut;
  step([&] {
    require(shell.get());
    // Without a desktop folder the file would land in the file system's root.
    if (desktop.empty()) throw platform::ShellError("Path not found", "WshShell.CreateShortcut");
    shortcut = shell->CreateShortcut(desktop + context_.folderSeparator + name + " - eBay fast search" +
                                     context_.shortcutExtension);
  });
  step([&] { require(shortcut.get()); shortcut->Description("Velora eBay Fast Search for " + name); });
  step([&] { require(shortcut.get()); shortcut->TargetPath(context_.programFolder + context_.programFile); });
  step([&] { require(shortcut.get()); shortcut->Arguments(" -sk9 " + sectionId); });
  step([&] { require(shortcut.get()); shortcut->WindowStyle(1); });
  step([&] { require(shortcut.get()); shortcut->WorkingDirectory(context_.programFolder); });
  step([&] { require(shortcut.get()); shortcut->Save(); });
  shortcut.reset();
  shell.reset();

  if (lastError) {
    Message("There was an error creating your Velora quick search desktop icon.\r\n" + lastError->Description() +
                "\r\n" + lastError->Source(),
            search::kStyleExclamation, "Velora Desktop Icon");
  } else {
    Message("Your new Velora quick search icon has been created!\r\nPlease check your Windows Desktop.",
            search::kStyleInformation, "Velora Desktop Icon");
  }
}

// ---------------------------------------------------------- keys and mouse

void Form_Shop::SetDefaultButton(QPushButton* button) {
  if (defaultButton_) defaultButton_->setDefault(false);
  defaultButton_ = button;
  if (defaultButton_) defaultButton_->setDefault(true);
}

void Form_Shop::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A disabled default button (the panel's Search with an empty list)
    // makes Enter do nothing, as a click on it would.
    if (defaultButton_) defaultButton_->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Form_Shop::showEvent(QShowEvent* event) {
  if (!placed_ && !parentWidget()) {
    placed_ = true;
    if (const QScreen* where = screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(where->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QWidget::showEvent(event);
}

bool Form_Shop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Label_PayPal2 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool activate = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    if (activate && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      Label_PayPal2_Click();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == ui_->Label_PayPal2) {
      Label_PayPal2_Click();
      return true;
    }
    if (watched == ui_->Label_PayPal3) {
      // The end of the check box's caption toggles it, as its start does.
      ui_->Check_PayPal->toggle();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velora::ui
