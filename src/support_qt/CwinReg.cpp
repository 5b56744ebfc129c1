/*
 * Saves and restores the placement and association flags of forms through one store held in
 * memory. RangeReg and ChargeReg find the store through the main form, refresh the form's name,
 * which prefixes the setting keys, and do their work before calling the hook and then sending an
 * event to the named controls. ReadSetting and WriteSetting reach the store through the pointer
 * FindStore sets, so the main form must be known and have a TWinReg among its children before
 * anything is kept.
 */
#include "support_qt/CwinReg.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "support/window_placement.h"

namespace brimtal {

namespace {

QWidget* mainForm = nullptr;

const QString kPlacementSetting = QStringLiteral("WinLTWH");
const QString kAssociationSetting = QStringLiteral("NoAutoAssociation");

ScreenRect ToScreenRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

std::function<bool()> TWinReg::CtrlKeyDown = [] {
  // Qt tells the Ctrl key, not which of the two is down.
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
};

void SetApplicationMainForm(QWidget* form) { mainForm = form; }

QWidget* ApplicationMainForm() { return mainForm; }

// The owner becomes the QObject parent and so deletes this component with itself. The checks run
// after that link is made; a throw destroys the QObject base, which undoes it.
TWinReg::TWinReg(QWidget* owner) : QObject(owner) {
  if (!owner) throw InvalidOwner("a TWinReg needs a form to own it");
  if (!owner->isWindow()) throw InvalidOwner("the owner of a TWinReg must be a form");
  formName_ = owner->objectName();
  AutoFile1 = std::make_unique<TAutoFile>();
  AutoFile2 = std::make_unique<TAutoFile>();
  AutoFile3 = std::make_unique<TAutoFile>();
}

TWinReg::~TWinReg() = default;

// Checked again on each call, because a parent can be changed after construction.
QWidget* TWinReg::Form() const {
  auto* form = qobject_cast<QWidget*>(parent());
  if (!form || !form->isWindow()) throw InvalidOwner("the owner of a TWinReg must be a form");
  return form;
}

TWinReg* TWinReg::FindMainWinReg() {
  if (!mainForm) return nullptr;
  for (QObject* child : mainForm->children())
    if (auto* winReg = qobject_cast<TWinReg*>(child)) return winReg;
  return nullptr;
}

// A store once found is kept for good; a failed search is not remembered, so the next save or
// restore looks again.
bool TWinReg::FindStore() {
  if (!storeRef_) storeRef_ = FindMainWinReg();
  return storeRef_ != nullptr;
}

QString TWinReg::ReadSetting(const QString& name) const {
  if (!storeRef_) return QString();
  const QString key = formName_ + '\t' + name;
  for (const auto& [known, index] : storeRef_->SettingKeys)
    if (known == key) return storeRef_->SettingValues[static_cast<size_t>(index)];
  return QString();
}

void TWinReg::WriteSetting(const QString& name, const QString& value) {
  // Without a store the value is dropped silently, just as ReadSetting answers an empty string.
  if (!storeRef_) return;
  const QString key = formName_ + '\t' + name;
  for (const auto& [known, index] : storeRef_->SettingKeys) {
    if (known == key) {
      storeRef_->SettingValues[static_cast<size_t>(index)] = value;
      return;
    }
  }
  // The index is the number of values before the push below, which is where the new value lands:
  // the first key gets 0. The two appends must stay in this order.
  storeRef_->SettingKeys.emplace_back(key, static_cast<int>(storeRef_->SettingValues.size()));
  storeRef_->SettingValues.push_back(value);
}

// Reads this component's own vectors, not those behind storeRef_, so it is empty on a component
// that is not the store.
std::vector<std::pair<QString, QString>> TWinReg::StoreContents() const {
  std::vector<std::pair<QString, QString>> contents;
  for (const auto& [key, index] : SettingKeys) contents.emplace_back(key, SettingValues[static_cast<size_t>(index)]);
  return contents;
}

void TWinReg::SendToControls(int flag) {
  // The form's designed controls, in the order they were made.
  for (QWidget* control : Form()->findChildren<QWidget*>()) {
    if (control->objectName().isEmpty()) continue;
    // sendEvent delivers before it returns, so the event can live on the stack; a control must not
    // keep a pointer to it.
    WinRegEvent event(this, flag);
    QCoreApplication::sendEvent(control, &event);
  }
}

void TWinReg::RangeReg() {
  try {
    if (!parent()) return;
    QWidget* form = Form();
    if (!FindStore()) return;
    formName_ = form->objectName();
    const WindowShow show = form->isMaximized()   ? WindowShow::Maximized
                            : form->isMinimized() ? WindowShow::Minimized
                                                  : WindowShow::Normal;
    // A maximized or minimized form reports its current rectangle in geometry(), so the one it
    // would return to is taken instead.
    const QRect normal = show == WindowShow::Normal ? form->geometry() : form->normalGeometry();
    WriteSetting(kPlacementSetting, QString::fromStdString(FormatPlacement(show, ToScreenRect(normal))));
    // One non-blank extension is enough to write the flags of all three groups, for example "TFF";
    // with none, flags stored earlier stay as they are.
    if (!(AutoFile1->_1ext + AutoFile2->_1ext + AutoFile3->_1ext).trimmed().isEmpty()) {
      QString flags;
      for (const auto* group : {AutoFile1.get(), AutoFile2.get(), AutoFile3.get()}) flags += group->NoAutoAssoc ? 'T' : 'F';
      WriteSetting(kAssociationSetting, flags);
    }
    if (OnRangeReg) OnRangeReg();
    SendToControls(1);
  } catch (...) {
    // A save that fails leaves what it did; it never disturbs the form.
  }
}

// The Ctrl key is asked before the stored placement is read, so a reset ignores that placement but
// still restores the flags. A std::exception ends the restore quietly at the step it reached; any
// other exception passes to the caller.
void TWinReg::ChargeReg() {
  try {
    if (!parent()) return;
    QCoreApplication::processEvents();
    if (!FindStore()) return;
    QWidget* form = Form();
    formName_ = form->objectName();
    if (CtrlKeyDown && CtrlKeyDown()) {
      ResetLayout(form);
    } else {
      std::string placement = ReadSetting(kPlacementSetting).toStdString();
      if (!placement.empty()) {
        const WindowShow show = PlacementShow(placement);
        // Back to the normal state first, so that the stored rectangle is applied as the normal
        // one; the saved state is set after it.
        form->setWindowState(Qt::WindowNoState);
        PlaceWindow(QString::fromStdString(placement), form);
        // Kept on screen in its normal state too, or un-maximizing could take it off every screen.
        KeepOnScreen(form);
        if (show == WindowShow::Maximized) form->setWindowState(Qt::WindowMaximized);
        if (show == WindowShow::Minimized) form->setWindowState(Qt::WindowMinimized);
      }
    }
    KeepOnScreen(form);
    QCoreApplication::processEvents();
    // The padding makes the three indexes below valid for any stored text: nothing stored gives
    // "FFF", and so false for all three groups.
    const QString flags = ReadSetting(kAssociationSetting) + QStringLiteral("FFF");
    AutoFile1->NoAutoAssoc = flags[0] == 'T';
    AutoFile2->NoAutoAssoc = flags[1] == 'T';
    AutoFile3->NoAutoAssoc = flags[2] == 'T';
    if (OnChargeReg) OnChargeReg();
    SendToControls(0);
  } catch (const std::exception&) {
  }
}

void TWinReg::ResetLayout(QWidget* form) {
  int lowestBottom = 0, rightmostEdge = 0;
  auto* anchored = dynamic_cast<AnchoredForm*>(form);
  for (QObject* child : form->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control->isWindow()) continue;
    // Must come before the form is resized below, or right and bottom anchors would make the
    // controls move or stretch with it.
    if (anchored) anchored->AnchorLeftTop(control);
    control->move(control->x(), std::max(control->y(), 0));
    control->move(std::max(control->x(), 0), control->y());
    lowestBottom = std::max(lowestBottom, control->y() + control->height());
    rightmostEdge = std::max(rightmostEdge, control->x() + control->width());
  }
  // The form only grows: at 300 high with a control ending at 340 it becomes 340, while at 400 it
  // stays.
  form->resize(form->width(), std::max(form->height(), lowestBottom));
  form->resize(std::max(form->width(), rightmostEdge), form->height());
}

void PlaceWindow(const QString& placement, QWidget* form) {
  ScreenRect rect;
  if (!PlacementRect(placement.toStdString(), rect)) return;
  form->setGeometry(rect.left, rect.top, rect.width, rect.height);
  form->update();
}

void KeepOnScreen(QWidget* form) {
  std::vector<ScreenRect> workAreas;
  QScreen* primary = QGuiApplication::primaryScreen();
  // The primary screen goes first because the arithmetic falls back on the first area of the list.
  if (primary) workAreas.push_back(ToScreenRect(primary->availableGeometry()));
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != primary) workAreas.push_back(ToScreenRect(screen->availableGeometry()));
  // The frame, title bar included, is what is kept visible; move() also takes a frame position, so
  // the two agree, unlike setGeometry(), which places the client area.
  const QRect frame = form->frameGeometry();
  const ScreenRect kept = brimtal::KeepOnScreen(ToScreenRect(frame), workAreas);
  if (kept.left != frame.x() || kept.top != frame.y()) form->move(kept.left, kept.top);
}

}  // namespace brimtal
