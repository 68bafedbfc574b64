/*
 * Finds the stretches of oscilloscope samples that meet a list of conditions, and moves the
 * oscilloscope to the one picked. Each condition is a row object whose four controls lie over a
 * row of a plain grid, so they must be placed again whenever the grid scrolls, resizes or changes
 * its rows. A search takes a snapshot of the rows, steps the oscilloscope through its samples,
 * tests the conditions at each, and lists the runs found. The result count, the list of run starts
 * and the result grid go together: grid row n belongs to start n - 1, below the heading in row 0.
 */
#include "ui/oscilloscope/FormOscyloskopSearch.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/oscilloscope/OpiekunWykresu.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/ProgressBar.h"
#include "ui/vcl/Screen.h"
#include "ui/vcl/SpeedButton.h"
#include "ui/vcl/SpinEdit.h"

namespace osc = vexo::oscilloscope;

namespace {

// In pixels, not scaled with the design; PlaceControls centres the box by half of it.
constexpr int kCheckBoxSize = 13;
// The designed height of a row of the results.
constexpr int kResultRowHeight = 20;
// Windows' codes of Page Up and Page Down, as key handlers get them.
constexpr int kVkPrior = 33;
constexpr int kVkNext = 34;
constexpr int kRelationCount = 3;
// The chosen text itself goes into the search condition as its relation, so these strings are data
// as well as labels.
constexpr const char* kRelations[kRelationCount] = {">", "=", "<"};

enum class Picture { kAdd, kDelete, kSearch };

// Draws on a grid of 32 units and scales it to the asked size. At size 48 a unit is 1.5 pixels, so
// the plus has strokes 7.5 wide and its vertical one runs from 9 to 39.
QPixmap ButtonPicture(Picture picture, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents, so it must be cleared before the strokes are drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double u = size / 32.0;
  switch (picture) {
    case Picture::kAdd:
      p.setPen(QPen(QColor(0, 130, 0), 5 * u, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16 * u, 6 * u), QPointF(16 * u, 26 * u));
      p.drawLine(QPointF(6 * u, 16 * u), QPointF(26 * u, 16 * u));
      break;
    case Picture::kDelete:
      p.setPen(QPen(QColor(200, 0, 0), 5 * u, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8 * u, 8 * u), QPointF(24 * u, 24 * u));
      p.drawLine(QPointF(24 * u, 8 * u), QPointF(8 * u, 24 * u));
      break;
    case Picture::kSearch:
      p.setPen(QPen(QColor(40, 40, 40), 3 * u));
      p.drawEllipse(QRectF(5 * u, 5 * u, 15 * u, 15 * u));
      p.setPen(QPen(QColor(40, 40, 40), 5 * u, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(19 * u, 19 * u), QPointF(27 * u, 27 * u));
      break;
  }
  return pixmap;
}

}  // namespace

// Sets the row's entered flag while one of its controls holds the focus.
class TWarunekSzukania::FocusWatch : public QObject {
 public:
  // Holds a reference to its row; the row owns the watch, so the reference stays valid as long as
  // the watch exists.
  explicit FocusWatch(TWarunekSzukania& row) : row_(row) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) row_.Wszedl = 1;
    if (event->type() == QEvent::FocusOut) row_.Wszedl = 0;
    // The base class lets the event through, so the control still handles its own focus change.
    return QObject::eventFilter(watched, event);
  }

 private:
  TWarunekSzukania& row_;
};

// The controls become children of the grid's parent, not of the grid, so the grid must already
// have a parent. They get their lists and their place later, from SetVirtualVexo and
// PlaceControls.
TWarunekSzukania::TWarunekSzukania(vcl::DrawGrid* grid)
    : Grid(grid), focus_watch_(std::make_unique<FocusWatch>(*this)) {
  Opiekunowie.reserve(200);
  QWidget* parent = grid->parentWidget();
  CheckBox = new vcl::CheckBox(parent);
  CheckBox->SetChecked(true);
  ComboKanal = new vcl::ComboBox(parent);
  ComboKanal->SetDropDownCount(40);
  ComboRelacja = new vcl::ComboBox(parent);
  EditWartosc = new vcl::SpinEdit(parent);
  EditWartosc->SetValueType(vcl::SpinValueType::Float);
  EditWartosc->SetDecimal(2);
  EditWartosc->SetIncrement(0.1);
  EditWartosc->SetMinValue(-10000);
  EditWartosc->SetMaxValue(10000);
  // As siblings of the grid the controls are visible only while they stand above it in the
  // stacking order.
  for (QWidget* control : std::initializer_list<QWidget*>{CheckBox, ComboKanal, ComboRelacja, EditWartosc}) {
    control->raise();
  }
  // The value editor is left out: HasFocus asks it directly, together with the widgets inside it.
  for (QWidget* control : std::initializer_list<QWidget*>{CheckBox, ComboKanal, ComboRelacja}) {
    control->installEventFilter(focus_watch_.get());
  }
  ComboKanal->SetOnSelect(vcl::NotifyEvent(this, &TWarunekSzukania::ChannelSelected));
  ComboKanal->SetOnDropDown(vcl::NotifyEvent(this, &TWarunekSzukania::ComboDroppedDown));
  ComboRelacja->SetOnDropDown(vcl::NotifyEvent(this, &TWarunekSzukania::ComboDroppedDown));
  EditWartosc->SetOnKeyDown(vcl::KeyEvent(this, &TWarunekSzukania::ValueKeyDown));
}

// The controls are deleted here and not left to their Qt parent, so that removing a condition
// takes them off the window at once. The focus watch is a member and goes after this body, so it
// still exists while they are deleted.
TWarunekSzukania::~TWarunekSzukania() {
  delete CheckBox;
  delete ComboKanal;
  delete ComboRelacja;
  delete EditWartosc;
}

void TWarunekSzukania::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The lists are filled only for a model that is a TVexo_v7. With another or an empty model they
  // stay as they were, and the controls are just placed; that is how the first row starts, before
  // the window has a model.
  auto* vexo = dynamic_cast<TVexo_v2*>(model.get());
  if (vexo && dynamic_cast<TVexo_v7*>(vexo)) {
    const int relation = ComboRelacja->GetItemIndex();
    ComboRelacja->ClearItems();
    for (const char* text : kRelations) ComboRelacja->AddItem(text);
    // A relation already chosen survives the refill; a new row starts with ">".
    ComboRelacja->SetItemIndex(relation >= 0 && relation < kRelationCount ? relation : 0);

    const int channel = ComboKanal->GetItemIndex();
    ComboKanal->ClearItems();
    // Runs parallel to the channel list: entry i holds the index, among the oscilloscope's
    // keepers, of the channel at position i. Both must be cleared and filled together.
    Opiekunowie.clear();
    auto* brand4 = dynamic_cast<TKontrolerMarkiVexo_v4*>(vexo->GetKontrolerMarki());
    auto* brand7 = dynamic_cast<TKontrolerMarkiVexo_v7*>(vexo->GetKontrolerMarki());
    const bool obd = brand4 && brand4->HasAdapterOBD();
    const bool ndr4 = brand7 && brand7->HasAdaptacjaNDR4();
    if (const auto& gui = GuiOscyloskop()) {
      const auto& keepers = gui->GetOpiekunowie();
      for (int k = 0; k < static_cast<int>(keepers.size()); ++k) {
        TOpiekunWykresu* keeper = keepers[k];
        // A channel is offered when its chart is active and the keeper allows searching. NDR4 and
        // OBD keepers also need the matching adaptation or adapter in the brand controller; other
        // kinds need nothing more.
        if (!keeper->Wykres || !keeper->Wykres->GetActive() || !keeper->DoWyszukiwania) continue;
        if (dynamic_cast<TOpiekunWykresuNDR4*>(keeper)) {
          if (!ndr4) continue;
        } else if (dynamic_cast<TOpiekunWykresuOBD*>(keeper)) {
          if (!obd) continue;
        }
        ComboKanal->AddItem(vexo::ToQString(keeper->Nazwa.empty() ? std::string("???") : keeper->Nazwa));
        Opiekunowie.push_back(k);
      }
    }
    // The old position is kept while it exists and a new row takes the first channel. If position
    // 10 was chosen and only 8 channels remain, nothing is selected, and the call below then
    // clears Opiekun.
    ComboKanal->SetItemIndex(channel < 0 ? 0 : (channel < ComboKanal->GetItemCount() ? channel : -1));
    // The keeper and the editor's limits must be worked out again, as the list behind the same
    // position may have changed.
    OnChannelClick();
  }
  PlaceControls();
}

void TWarunekSzukania::ChannelSelected(QObject*) {
  OnChannelClick();
}

void TWarunekSzukania::ComboDroppedDown(QObject* sender) {
  // Both lists share this handler; the sender tells which one has to be widened.
  OnComboDropDown(sender == ComboRelacja ? ComboRelacja : ComboKanal);
}

void TWarunekSzukania::ValueKeyDown(QObject*, int& key, vcl::ShiftState) {
  OnValueKeyDown(key);
}

// Turns the list position into a keeper and fits the value editor to it. If keepers 0, 2 and 5
// passed the filter, position 1 gives keeper 2. With no valid position Opiekun stays null, and the
// settings are still asked for.
void TWarunekSzukania::OnChannelClick() {
  const int index = ComboKanal->GetItemIndex();
  Opiekun = nullptr;
  const auto& gui = GuiOscyloskop();
  if (gui && index >= 0 && index < static_cast<int>(Opiekunowie.size())) {
    Opiekun = gui->GetOpiekunowie().at(static_cast<std::size_t>(Opiekunowie[static_cast<std::size_t>(index)]));
  }
  const osc::ValueEditorSettings settings = osc::EditorSettingsFor(Opiekun);
  // Read before the decimals and limits change and set again after them, so the number already
  // typed meets the new settings.
  const double value = EditWartosc->GetValue();
  EditWartosc->SetDecimal(settings.decimals);
  EditWartosc->SetIncrement(settings.increment);
  // Both limits at zero mean that the channel gives none, and the wide range from the constructor
  // applies.
  if (settings.minimum == 0.0 && settings.maximum == 0.0) {
    EditWartosc->SetMinValue(-10000);
    EditWartosc->SetMaxValue(10000);
  } else {
    EditWartosc->SetMinValue(settings.minimum);
    EditWartosc->SetMaxValue(settings.maximum);
  }
  EditWartosc->SetValue(value);
}

// Makes the opened list as wide as its longest text, measured in the list's own font, plus 30
// pixels. A widest text of 170 gives 200, even when the closed box is narrower.
void TWarunekSzukania::OnComboDropDown(vcl::ComboBox* combo) {
  const QFontMetrics metrics(combo->font());
  int widest = 0;
  for (int i = 0; i < combo->GetItemCount(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
  combo->SetDroppedWidth(widest + 30);
}

// Page Up and Page Down move the value by ten increments: by 1.0 with the starting increment of
// 0.1.
void TWarunekSzukania::OnValueKeyDown(int& key) {
  if (key == kVkPrior) EditWartosc->SetValue(EditWartosc->GetValue() + 10 * EditWartosc->GetIncrement());
  if (key == kVkNext) EditWartosc->SetValue(EditWartosc->GetValue() - 10 * EditWartosc->GetIncrement());
}

// Copies the state of the controls, so that a search can test many samples without asking them
// again. The keeper stays a plain pointer, and what it gives depends on the sample set at that
// moment.
osc::SearchCondition TWarunekSzukania::Condition() const {
  osc::SearchCondition condition;
  condition.enabled = CheckBox->GetChecked();
  condition.keeper = Opiekun;
  condition.relation = ComboRelacja->GetText().toStdString();
  condition.value = EditWartosc->GetValue();
  return condition;
}

bool TWarunekSzukania::IsSpelniony() const {
  return osc::IsConditionMet(Condition());
}

// Tells ButtonDeleteClick which condition is meant. The focus may be on a widget inside the value
// editor, hence the ancestor test; Wszedl adds what the focus watch noted for the other three
// controls.
bool TWarunekSzukania::HasFocus() const {
  return CheckBox->hasFocus() || ComboKanal->hasFocus() || ComboRelacja->hasFocus() || EditWartosc->hasFocus() ||
         EditWartosc->isAncestorOf(QApplication::focusWidget()) || Wszedl != 0;
}

// Lays the controls over grid row NumerWiersza, or hides them when it is scrolled out of view.
// PlaceRows must have set the number first.
void TWarunekSzukania::PlaceControls() {
  const int top = Grid->GetTopRow();
  // Only whole rows count. A viewport 115 pixels high with rows of 23 shows 5, so with top row 2
  // the conditions 2 to 6 are shown. Both lower bounds of 1 keep a tiny grid from dividing by zero
  // or showing no row.
  const int visible = std::max(1, Grid->viewport()->height() / std::max(1, Grid->GetDefaultRowHeight()));
  QWidget* controls[] = {CheckBox, ComboKanal, ComboRelacja, EditWartosc};
  if (NumerWiersza < top || NumerWiersza > top + visible - 1) {
    for (QWidget* control : controls) control->hide();
    return;
  }
  // Cell rectangles count from the grid's viewport, the controls from the grid's parent; adding
  // both offsets converts one into the other.
  const QPoint origin = Grid->pos() + Grid->viewport()->pos();
  const auto cell = [&](int col) { return Grid->CellRect(col, NumerWiersza).translated(origin); };
  const QRect c0 = cell(0);
  // For a cell 48 wide starting at 0 the box starts at 24 - 6 + 2 = 20. It is made 4 pixels larger
  // than the nominal size.
  const int half = kCheckBoxSize / 2;
  CheckBox->SetBounds(c0.left() + c0.width() / 2 - half + 2, c0.top() + c0.height() / 2 - half + 2, kCheckBoxSize + 4,
                      kCheckBoxSize + 4);
  const QRect c1 = cell(1);
  ComboKanal->SetBounds(c1.left() + 2, c1.top() + 1, c1.width() - 2, c1.height() - 2);
  const QRect c2 = cell(2);
  ComboRelacja->SetBounds(c2.left() + 2, c2.top() + 1, c2.width() - 2, c2.height() - 2);
  const QRect c3 = cell(3);
  EditWartosc->SetBounds(c3.left() + 2, c3.top() + 1, c3.width() - 2, c3.height() - 2);
  for (QWidget* control : controls) control->show();
}

// --- The window ------------------------------------------------------------

TFormOscyloskopSearch::TFormOscyloskopSearch(QWidget* owner, vexo::params::DesignScale S)
    : vcl::Form(owner), scale_(S) {
  setObjectName("FormOscyloskopSearch");
  resize(S(kDesignWidth), S(kDesignHeight));
  setMinimumSize(S(650), S(410));
  SetStayOnTop(true);
  SetPosition(vcl::FormPosition::ScreenCenter);
  vcl::Font font;
  font.SetName("Microsoft Sans Serif");
  font.SetHeight(S(11));
  font.SetBold(true);
  SetFont(font);
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  Panel1 = new vcl::Panel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetBevelOuter(vcl::BevelCut::None);
  Panel1->SetWidth(S(160));
  Panel1->SetAlign(vcl::Align::Right);
  Panel2 = new vcl::Panel(Panel1);
  Panel2->setObjectName("Panel2");
  Panel2->SetBevelOuter(vcl::BevelCut::None);
  Panel2->SetHeight(S(20));
  Panel2->SetAlign(vcl::Align::Top);
  ProgressBarSearch = new vcl::ProgressBar(Panel2);
  ProgressBarSearch->setObjectName("ProgressBarSearch");
  ProgressBarSearch->SetAlign(vcl::Align::Client);
  ProgressBarSearch->SetMin(0);
  ProgressBarSearch->SetMax(100);
  ProgressBarSearch->setTextVisible(false);
  StringGridWynik = new vcl::StringGrid(Panel1);
  StringGridWynik->setObjectName("StringGridWynik");
  StringGridWynik->SetAlign(vcl::Align::Client);
  StringGridWynik->SetColCount(1);
  StringGridWynik->SetFixedCols(0);
  // The heading and one blank row: the smallest grid this window uses, to which ClearWyniki
  // returns.
  StringGridWynik->SetRowCount(2);
  StringGridWynik->SetFixedRows(1);
  StringGridWynik->SetDefaultColWidth(S(150));
  StringGridWynik->SetDefaultRowHeight(S(kResultRowHeight));
  // The heading is longer than the column is wide in every language: it
  // wraps, and its row grows to hold it (Translate).
  StringGridWynik->SetWordWrap(true);
  StringGridWynik->SetOptions({.row_select = true});
  StringGridWynik->SetScrollBars(vcl::ScrollBars::Vertical);
  StringGridWynik->SetCursor(vcl::Cursor::HandPoint);
  StringGridWynik->SetOnClick(vcl::NotifyEvent(this, &TFormOscyloskopSearch::StringGridWynikClick));

  GroupBox1 = new vcl::GroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->SetAlign(vcl::Align::Client);
  auto* header = new vcl::Panel(GroupBox1);
  header->setObjectName("PanelWarunki");
  header->SetBevelOuter(vcl::BevelCut::None);
  header->SetHeight(S(104));
  header->SetAlign(vcl::Align::Top);
  QZVexoLabel1 = new TQZVexoLabel(header);
  QZVexoLabel1->setObjectName("QZVexoLabel1");
  QZVexoLabel1->SetLang(&LangTranslator);
  QZVexoLabel1->SetCaptionTranslate("1561");
  QZVexoLabel1->SetBounds(S(8), S(8), S(300), S(18));
  RadioButtonAND = new vcl::RadioButton(header);
  RadioButtonAND->setObjectName("RadioButtonAND");
  RadioButtonAND->SetBounds(S(8), S(34), S(300), S(20));
  RadioButtonAND->SetChecked(true);
  RadioButtonOR = new vcl::RadioButton(header);
  RadioButtonOR->setObjectName("RadioButtonOR");
  RadioButtonOR->SetBounds(S(8), S(58), S(300), S(20));
  // Points to the window's member for the button, so that one loop can build the buttons and store
  // them.
  struct Design {
    vcl::SpeedButton** button;
    const char* name;
    Picture picture;
    void (TFormOscyloskopSearch::*handler)(QObject*);
  };
  const Design designs[] = {
      {&ButtonAdd, "ButtonAdd", Picture::kAdd, &TFormOscyloskopSearch::ButtonAddClick},
      {&ButtonDelete, "ButtonDelete", Picture::kDelete, &TFormOscyloskopSearch::ButtonDeleteClick},
      {&ButtonSearch, "ButtonSearch", Picture::kSearch, &TFormOscyloskopSearch::ButtonSearchClick},
  };
  for (const Design& design : designs) {
    auto* button = new vcl::SpeedButton(header);
    button->setObjectName(design.name);
    button->SetGlyph(ButtonPicture(design.picture, S(32)));
    // A click must leave the focus in the condition row, since ButtonDeleteClick finds the row to
    // remove by its focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    button->SetOnClick(vcl::NotifyEvent(this, design.handler));
    *design.button = button;
  }
  DrawGridWarunki = new vcl::DrawGrid(GroupBox1);
  DrawGridWarunki->setObjectName("DrawGridWarunki");
  DrawGridWarunki->SetAlign(vcl::Align::Client);
  DrawGridWarunki->SetColCount(4);
  DrawGridWarunki->SetFixedCols(0);
  DrawGridWarunki->SetFixedRows(0);
  DrawGridWarunki->SetRowCount(1);
  DrawGridWarunki->SetDefaultColWidth(S(150));
  DrawGridWarunki->SetDefaultRowHeight(S(23));
  DrawGridWarunki->SetScrollBars(vcl::ScrollBars::Vertical);
  DrawGridWarunki->SetOnDrawCell(vcl::DrawCellEvent(this, &TFormOscyloskopSearch::DrawGridWarunkiDrawCell));
  // Scrolling moves the grid's cells but not the controls, which are no children of the grid.
  QObject::connect(DrawGridWarunki->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRows(); });
  SetOnResize(vcl::NotifyEvent(this, &TFormOscyloskopSearch::FormResize));
  GroupBox1->SetOnResize(vcl::NotifyEvent(this, &TFormOscyloskopSearch::FormResize));

  // The window opens with one condition; its lists stay empty until SetVirtualVexo brings a model.
  // Realign then settles the panels, and FormResize needs those sizes to set the columns and
  // buttons.
  ButtonAddClick(nullptr);
  Realign();
  FormResize(nullptr);
}

TFormOscyloskopSearch::~TFormOscyloskopSearch() {
  // The rows delete their controls themselves, so they must go while the panels holding them still
  // exist; Qt would otherwise delete the controls first, as children.
  Warunki.clear();
}

void TFormOscyloskopSearch::DrawGridWarunkiDrawCell(QObject*, vcl::Canvas& canvas, int, int, const QRect& rect,
                                                    vcl::GridDrawState) {
  // The row's controls cover the cells.
  canvas.SetBrushColor(vcl::clWhite);
  canvas.FillRect(rect);
}

void TFormOscyloskopSearch::SetLanguageFileName(const std::string& file_name) {
  // The label translates through this object, so the file must be set before the label is
  // initialized again.
  LangTranslator.SetLanguageFileName(file_name);
  QZVexoLabel1->Initialize();
  Translate();
}

void TFormOscyloskopSearch::Translate() {
  SetCaption(vexo::ToQString(TranslateKey("1560")));
  StringGridWynik->SetCell(0, 0, vexo::ToQString(TranslateKey("1565")));
  FitResultsHeading();
  RadioButtonAND->SetCaption(vexo::ToQString(TranslateKey("1562")));
  RadioButtonOR->SetCaption(vexo::ToQString(TranslateKey("1563")));
}

// The wrapped height depends on both the text and the column's width, so this runs after either
// changes. A heading that fits on one line keeps the designed row height.
void TFormOscyloskopSearch::FitResultsHeading() {
  StringGridWynik->SetRowHeight(0, std::max(scale_(kResultRowHeight), StringGridWynik->WrappedTextHeight(0, 0)));
}

void TFormOscyloskopSearch::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // Kept for the conditions added later, which ButtonAddClick gives the same model.
  VirtualVexo = model;
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  QZVexoLabel1->Initialize();
  Translate();
  for (const auto& row : Warunki) row->SetVirtualVexo(model);
}

void TFormOscyloskopSearch::Process() {
  QZVirtualVexoSource1->Process();
}

void TFormOscyloskopSearch::ShowWindow() {
  Show();
  // Brings the window forward also when it was already shown but covered by another.
  raise();
}

void TFormOscyloskopSearch::CloseWindow() {
  Close();
}

// Row 1 stays as a blank line. With the count at zero StringGridWynikClick ignores it, so the
// count has to be reset together with the rows.
void TFormOscyloskopSearch::ClearWyniki() {
  LiczbaWynikow = 0;
  StringGridWynik->SetRowCount(2);
  StringGridWynik->SetCell(0, 1, QString());
}

// Tests the rows at the sample now set in the oscilloscope. AND or OR is taken as the last search
// stored it, not from the present state of the radio buttons.
bool TFormOscyloskopSearch::IsSpelnione() const {
  std::vector<osc::SearchCondition> conditions;
  conditions.reserve(Warunki.size());
  for (const auto& row : Warunki) conditions.push_back(row->Condition());
  return osc::AreConditionsMet(conditions, WarunekAND != 0);
}

void TFormOscyloskopSearch::ButtonSearchClick(QObject*) {
  const auto& gui = GuiOscyloskop();
  // Without an oscilloscope the earlier results stay listed and valid.
  if (!gui) return;
  vcl::HourGlassCursor hourglass;
  PoczatkiWynikow.clear();
  WarunekAND = RadioButtonAND->GetChecked() ? 1 : 0;
  const int count = gui->GetLiczbaProbek();
  ClearWyniki();
  ProgressBarSearch->SetVisible(true);
  ProgressBarSearch->SetMin(0);
  // With no samples the bar still gets a range of 0 to 1, not an empty one.
  ProgressBarSearch->SetMax(std::max(count, 1));
  ProgressBarSearch->SetPosition(0);
  // The rows are read once: the search does not change them.
  std::vector<osc::SearchCondition> conditions;
  // The channels the ticked rows read: only these are decoded at each
  // sample.
  std::vector<TOpiekunWykresu*> read;
  for (const auto& row : Warunki) {
    conditions.push_back(row->Condition());
    // A row that is not ticked, or has no channel, still enters the conditions but asks for no
    // decoding. Two rows on the same channel add it twice.
    if (conditions.back().enabled && row->Opiekun) read.push_back(row->Opiekun);
  }
  const bool all = WarunekAND != 0;
  // The last sample that could be set; it stays -1 when there was none.
  int reached = -1;
  // The three callbacks work together through the oscilloscope's state: the first sets sample i,
  // the second tests the conditions against what the keepers then hold, and the third shows the
  // progress. The test therefore means something only after the sample has been set.
  const std::vector<osc::SearchRun> runs = osc::FindRuns(
      count,
      [&gui, &read, &reached](int i) {
        if (!gui->SetProbkaSzukaniaBezOdswiezania(i, read)) return false;
        reached = i;
        return true;
      },
      [&] { return osc::AreConditionsMet(conditions, all); },
      [this](int i) {
        ProgressBarSearch->SetPosition(i);
        // The search holds the GUI thread, so a merely requested update would not be painted until
        // it ends; repaint draws at once.
        ProgressBarSearch->repaint();
      });
  // The playback model as a walk that refreshed it at every sample leaves
  // it.
  if (reached >= 0) gui->SetProbkaSzukania(reached);
  for (const osc::SearchRun& run : runs) {
    // The count goes up first, so it is also the grid row of the new result. The third run makes
    // the grid 4 rows high, fills row 3 and puts its start at index 2.
    ++LiczbaWynikow;
    StringGridWynik->SetRowCount(LiczbaWynikow + 1);
    StringGridWynik->SetCell(0, LiczbaWynikow, QString::fromStdString(osc::RunText(run)));
    PoczatkiWynikow.push_back(run.start);
  }
  ProgressBarSearch->SetPosition(ProgressBarSearch->GetMax());
  // Changing the row raises the click event, which moves the oscilloscope to the first result. If
  // row 1 is already current nothing would change, so the handler is called directly; with no
  // results that call does nothing.
  if (LiczbaWynikow > 0 && StringGridWynik->GetRow() != 1) {
    StringGridWynik->SetRow(1);  // runs StringGridWynikClick
  } else {
    StringGridWynikClick(nullptr);
  }
}

void TFormOscyloskopSearch::StringGridWynikClick(QObject*) {
  const int row = StringGridWynik->GetRow();
  const auto& gui = GuiOscyloskop();
  // Row 0 is the heading, and row 1 is blank while there are no results. Past this test row - 1 is
  // a valid index: row 3 goes to the third start.
  if (!gui || LiczbaWynikow == 0 || row < 1 || row - 1 >= LiczbaWynikow) return;
  gui->SetPozycja(static_cast<double>(PoczatkiWynikow.at(static_cast<std::size_t>(row - 1))));
}

// Changing the row runs the click handler. When the row stays the same, as it may at the end of
// the list, the direct call still returns the oscilloscope to that result's start.
void TFormOscyloskopSearch::PoprzedniWynik() {
  const int row = osc::PreviousResultRow(StringGridWynik->GetRow());
  if (row != StringGridWynik->GetRow()) {
    StringGridWynik->SetRow(row);
  } else {
    StringGridWynikClick(nullptr);
  }
}

void TFormOscyloskopSearch::NastepnyWynik() {
  // The result count is passed along so that the step can take the end of the list into account;
  // an unchanged row is handled as in PoprzedniWynik.
  const int row = osc::NextResultRow(StringGridWynik->GetRow(), LiczbaWynikow);
  if (row != StringGridWynik->GetRow()) {
    StringGridWynik->SetRow(row);
  } else {
    StringGridWynikClick(nullptr);
  }
}

void TFormOscyloskopSearch::ButtonAddClick(QObject*) {
  // The grid gets its new row first, so that the cells the controls are laid over exist when they
  // are placed.
  DrawGridWarunki->SetRowCount(std::max(1, static_cast<int>(Warunki.size()) + 1));
  auto row = std::make_shared<TWarunekSzukania>(DrawGridWarunki);
  row->ComboKanal->setFont(font());
  Warunki.push_back(row);
  row->SetVirtualVexo(VirtualVexo);
  // SetVirtualVexo has already placed the controls, but the new row gets its number only here;
  // this call moves them to their own grid row.
  PlaceRows();
  update();
}

void TFormOscyloskopSearch::ButtonDeleteClick(QObject*) {
  if (DrawGridWarunki->GetRow() < static_cast<int>(Warunki.size())) {
    // Removes the condition that holds the focus, looking from the last one up; without such a row
    // nothing is removed.
    for (auto it = Warunki.rbegin(); it != Warunki.rend(); ++it) {
      if ((*it)->HasFocus()) {
        // Converts the reverse iterator to a forward one for the same element: base() alone points
        // one past it. Erasing releases the row, whose destructor deletes its controls, and ends
        // the use of the iterator, hence the break.
        Warunki.erase(std::next(it).base());
        DrawGridWarunki->SetRowCount(std::max(1, static_cast<int>(Warunki.size())));
        break;
      }
    }
  }
  PlaceRows();
}

// Numbers the conditions by their position and places them. Needed after each insertion or
// removal, because the rows behind the change move.
void TFormOscyloskopSearch::PlaceRows() {
  for (std::size_t i = 0; i < Warunki.size(); ++i) {
    Warunki[i]->NumerWiersza = static_cast<int>(i);
    Warunki[i]->PlaceControls();
  }
}

void TFormOscyloskopSearch::FormResize(QObject*) {
  const int right = GroupBox1->GetClientWidth() - scale_(8);
  // Sets the three buttons against the right edge. At scale 1 and a client width of 480 the right
  // end is 472 and the first button starts at 472 - 138 - 8 = 326, the next ones at 376 and 426.
  int left = right - 3 * scale_(46) - 2 * scale_(4);
  for (vcl::SpeedButton* button : {ButtonAdd, ButtonDelete, ButtonSearch}) {
    button->SetBounds(left, scale_(8), scale_(46), scale_(46));
    left += scale_(46) + scale_(4);
  }
  // The column takes its new width before the heading is measured, as the wrapping depends on it.
  StringGridWynik->SetColWidth(0, StringGridWynik->viewport()->width());
  FitResultsHeading();
  const int width = DrawGridWarunki->viewport()->width();
  // The shares add up to 0.97, which leaves a small margin on the right. A width of 500 gives
  // columns of 40, 300, 50 and 95.
  const double parts[] = {0.08, 0.6, 0.1, 0.19};
  for (int col = 0; col < 4; ++col) DrawGridWarunki->SetColWidth(col, static_cast<int>(width * parts[col]));
  // Comes last, because the controls take their bounds from the new column widths.
  PlaceRows();
}
