// A component that a form carries to save its placement (position, size, maximized or
// minimized) and a few settings into one store, and to restore them. The store lives on the
// component of the application's main form; every form files its values under its name.
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class QWidget;

namespace brimtal {

class TWinReg;

// One group of settings of a form.
struct TAutoFile {
  QString _1ext, _2titre, _3appli, _4param;
  bool TestAssoc = false;
  bool NoAutoAssoc = false;
};

// Sent to a form's controls after a save (flag 1) and after a restore (flag 0).
constexpr QEvent::Type kWinRegEvent = static_cast<QEvent::Type>(32770);

class WinRegEvent : public QEvent {
 public:
  WinRegEvent(TWinReg* winReg, int flag) : QEvent(kWinRegEvent), winReg_(winReg), flag_(flag) {}
  TWinReg* WinReg() const { return winReg_; }
  int Flag() const { return flag_; }

 private:
  TWinReg* winReg_;
  int flag_;
};

// A form whose controls keep edges anchored; the layout reset of a restore anchors them all
// to the left and top.
class AnchoredForm {
 public:
  virtual ~AnchoredForm() = default;
  virtual void AnchorLeftTop(QWidget* control) = 0;
};

// The owner given to a TWinReg is not a form.
class InvalidOwner : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The application's main form, whose component holds the store.
void SetApplicationMainForm(QWidget* form);
QWidget* ApplicationMainForm();

class TWinReg : public QObject {
  Q_OBJECT

 public:
  // The owner must be a form (a top-level widget): InvalidOwner otherwise.
  explicit TWinReg(QWidget* owner);
  ~TWinReg() override;

  // Saves the owner's placement and settings into the store.
  virtual void RangeReg();
  // Restores them; with the left Ctrl key down, lays the controls out again instead.
  virtual void ChargeReg();

  QString ReadSetting(const QString& name) const;
  void WriteSetting(const QString& name, const QString& value);
  // The first TWinReg among the main form's children, or nullptr.
  static TWinReg* FindMainWinReg();

  QString NomAppli;
  bool OuvrirReduit = false;
  std::function<void()> OnRangeReg;
  std::function<void()> OnChargeReg;
  std::function<void(int index, void* pdata)> OnMajFiche;
  std::unique_ptr<TAutoFile> AutoFile1, AutoFile2, AutoFile3;

  const QString& FormName() const { return formName_; }
  TWinReg* StoreRef() const { return storeRef_; }
  // The whole store (on the component that holds it): keys "form" TAB "setting" in the order
  // first written, each with its value.
  std::vector<std::pair<QString, QString>> StoreContents() const;

  // Whether the Ctrl key is down at this moment; tests put their own answer in.
  static std::function<bool()> CtrlKeyDown;

 private:
  QWidget* Form() const;
  bool FindStore();
  void SendToControls(int flag);
  void ResetLayout(QWidget* form);

  QString formName_;
  TWinReg* storeRef_ = nullptr;
  // The store: each key with the index of its value; keys are never removed.
  std::vector<std::pair<QString, int>> SettingKeys;
  std::vector<QString> SettingValues;
};

// Moves and sizes the form to the rectangle of the text when it holds four integers.
void PlaceWindow(const QString& placement, QWidget* form);
// Pulls the form back onto the screens' work areas.
void KeepOnScreen(QWidget* form);

}  // namespace brimtal
