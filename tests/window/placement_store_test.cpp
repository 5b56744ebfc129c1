/*
 * Checks how TWinReg saves a form's placement and brings it back. The values live in one store
 * held by the main form's TWinReg; RangeReg on another form writes there under the form's object
 * name, a tab and a setting name, and ChargeReg reads them and applies them. Both also send an
 * event to the form's controls, which Listener records. The store is found through the
 * application's main form, so that has to be set before the first save. The remaining tests cover
 * the memo editor dialog, the list of editors and the registered message number.
 */
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "support_qt/CwinReg.h"
#include "support_qt/UMemoEdit.h"
#include "support_qt/UMessagesVORK.h"

namespace brimtal {
namespace {

// A control that remembers the placement events it was sent.
class Listener : public QLabel {
 public:
  explicit Listener(QWidget* parent) : QLabel(parent) { setObjectName(QStringLiteral("Listener")); }
  std::vector<int> flags;
  TWinReg* sender = nullptr;
  bool event(QEvent* event) override {
    if (event->type() == kWinRegEvent) {
      auto* placement = static_cast<WinRegEvent*>(event);
      flags.push_back(placement->Flag());
      sender = placement->WinReg();
      // Returning true marks the event as handled; other events go on to QLabel, which needs them
      // for its normal work.
      return true;
    }
    return QLabel::event(event);
  }
};

// Two forms stand in for a small application: FMain holds the store, FOther is the one saved and
// restored.
class PlacementStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // This hook is static and captures the fixture. TearDown has to replace it, or later tests
    // would call into a destroyed object.
    TWinReg::CtrlKeyDown = [this] { return ctrlDown; };
    mainForm = std::make_unique<QWidget>();
    mainForm->setObjectName(QStringLiteral("FMain"));
    mainStore = new TWinReg(mainForm.get());
    SetApplicationMainForm(mainForm.get());
    form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("FOther"));
    listener = new Listener(form.get());
    winReg = new TWinReg(form.get());
    form->setGeometry(100, 100, 300, 200);
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Runs while mainForm still exists, so the application is not left pointing at a deleted main
    // form.
    SetApplicationMainForm(nullptr);
    TWinReg::CtrlKeyDown = [] { return false; };
  }
  QString Stored(const QString& key) const {
    for (const auto& [known, value] : mainStore->StoreContents())
      if (known == key) return value;
    // A text of its own for an absent key keeps it apart from a key stored with an empty value.
    return QStringLiteral("<missing>");
  }
  void Store(const QString& placement) {
    TWinReg* writer = winReg;
    // This also saves the form's current placement; the next line overwrites it with the text
    // under test.
    writer->RangeReg();  // finds the store
    writer->WriteSetting(QStringLiteral("WinLTWH"), placement);
  }
  bool OnSomeScreen() const {
    const QRect frame = form->frameGeometry();
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->availableGeometry().intersects(frame)) return true;
    return false;
  }

  bool ctrlDown = false;
  std::unique_ptr<QWidget> mainForm, form;
  TWinReg* mainStore = nullptr;
  TWinReg* winReg = nullptr;
  Listener* listener = nullptr;
};

TEST_F(PlacementStore, SavesAndRestoresANormalWindow) {
  form->setGeometry(10, 20, 640, 480);
  winReg->RangeReg();
  EXPECT_EQ(winReg->StoreRef(), mainStore);
  EXPECT_EQ(Stored(QStringLiteral("FOther\tWinLTWH")), "10 20 640 480");
  EXPECT_EQ(Stored(QStringLiteral("FOther\tNoAutoAssociation")), "<missing>");  // no extension set
  // Moving the form away first means the old geometry can only come back from the store.
  form->setGeometry(300, 250, 200, 100);
  winReg->ChargeReg();
  EXPECT_EQ(form->geometry(), QRect(10, 20, 640, 480));
  EXPECT_FALSE(form->isMaximized());
  // Saving sends flag 1 and restoring sends flag 0, in the order of the two calls.
  EXPECT_EQ(listener->flags, (std::vector<int>{1, 0}));
  EXPECT_EQ(listener->sender, winReg);
}

TEST_F(PlacementStore, MaximizedAndMinimizedStates) {
  form->setGeometry(10, 20, 300, 200);
  form->setWindowState(Qt::WindowMaximized);
  QApplication::processEvents();
  winReg->RangeReg();
  // The letter goes straight before the left value, and the numbers are those of the normal
  // window, not of the maximized one. Un-maximizing after a restore therefore gives the old size.
  EXPECT_EQ(Stored(QStringLiteral("FOther\tWinLTWH")), "A10 20 300 200");
  form->setWindowState(Qt::WindowNoState);
  form->setGeometry(50, 60, 100, 100);
  winReg->ChargeReg();
  EXPECT_TRUE(form->isMaximized());
  EXPECT_EQ(form->normalGeometry(), QRect(10, 20, 300, 200));

  for (const QString& stored : {QStringLiteral("I40 50 320 240"), QStringLiteral("i40 50 320 240")}) {
    form->setWindowState(Qt::WindowNoState);
    Store(stored);
    winReg->ChargeReg();
    EXPECT_TRUE(form->isMinimized()) << stored.toStdString();
  }
}

TEST_F(PlacementStore, StateLetterAloneKeepsThePlace) {
  form->setGeometry(70, 80, 200, 150);
  // No numbers follow the letter, so only the state is applied.
  Store(QStringLiteral("a"));
  winReg->ChargeReg();
  EXPECT_TRUE(form->isMaximized());
  EXPECT_EQ(form->normalGeometry(), QRect(70, 80, 200, 150));
}

TEST_F(PlacementStore, NegativeLeftAndTopArePlacedAtZero) {
  form->setGeometry(0, 0, 300, 200);
  QApplication::processEvents();
  const QRect atZero = form->geometry();  // where this platform puts a window asked to go to 0, 0
  form->setGeometry(100, 100, 50, 50);
  Store(QStringLiteral("-30 -30 300 200"));
  winReg->ChargeReg();
  QApplication::processEvents();
  EXPECT_EQ(form->geometry(), atZero);
}

TEST_F(PlacementStore, BadStoredTextsNeverLoseTheWindow) {
  // Covers too few numbers, words, places off the screen, negative sizes and values at the top of
  // the int range, where adding left and width would overflow.
  for (const QString& stored : {QStringLiteral("10 20"), QStringLiteral("x y z w"), QStringLiteral("99999999 99999999 640 480"),
                                QStringLiteral("10 20 -640 -480"), QStringLiteral("5000 5000 300 200"),
                                QStringLiteral("A-99999 99999 1 1"), QStringLiteral("2147483647 2147483647 2147483647 2147483647"),
                                QStringLiteral("\x01\xff")}) {
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(100, 100, 300, 200);
    Store(stored);
    winReg->ChargeReg();
    // An accepted state letter would leave the form maximized and on screen whatever its normal
    // place was, so the state is cleared before looking.
    form->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_TRUE(OnSomeScreen()) << stored.toStdString() << " -> " << form->frameGeometry().x() << ","
                                << form->frameGeometry().y();
  }
}

TEST_F(PlacementStore, AssociationFlags) {
  // The flags are saved only once a file association has an extension; the first test, which sets
  // none, finds no such key.
  winReg->AutoFile2->_1ext = QStringLiteral(".f");
  winReg->AutoFile1->NoAutoAssoc = true;
  winReg->RangeReg();
  EXPECT_EQ(Stored(QStringLiteral("FOther\tNoAutoAssociation")), "TFF");
  struct Case {
    QString stored;
    bool first, second, third;
  };
  // One letter per association, and only a capital T counts as true. "TF" gives true, false, and
  // false for the missing third; "tTT" gives false, true, true.
  for (const Case& c : {Case{QStringLiteral("TF"), true, false, false}, Case{QStringLiteral("tTT"), false, true, true},
                        Case{QString(), false, false, false}}) {
    winReg->WriteSetting(QStringLiteral("NoAutoAssociation"), c.stored);
    winReg->ChargeReg();
    EXPECT_EQ(winReg->AutoFile1->NoAutoAssoc, c.first) << c.stored.toStdString();
    EXPECT_EQ(winReg->AutoFile2->NoAutoAssoc, c.second) << c.stored.toStdString();
    EXPECT_EQ(winReg->AutoFile3->NoAutoAssoc, c.third) << c.stored.toStdString();
  }
}

TEST_F(PlacementStore, FormsKeepSeparateValuesAndEventsFire) {
  QWidget second;
  second.setObjectName(QStringLiteral("FSecond"));
  auto* secondReg = new TWinReg(&second);
  second.setGeometry(1, 2, 30, 40);
  int saved = 0, restored = 0;
  secondReg->OnRangeReg = [&] { ++saved; };
  secondReg->OnChargeReg = [&] { ++restored; };
  form->setGeometry(5, 6, 70, 80);
  winReg->RangeReg();
  secondReg->RangeReg();
  EXPECT_EQ(Stored(QStringLiteral("FOther\tWinLTWH")), "5 6 70 80");
  EXPECT_EQ(Stored(QStringLiteral("FSecond\tWinLTWH")), "1 2 30 40");
  secondReg->ChargeReg();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(secondReg->ReadSetting(QStringLiteral("WinLTWH")), "1 2 30 40");
  EXPECT_EQ(winReg->ReadSetting(QStringLiteral("WinLTWH")), "5 6 70 80");
  // Reading an unknown setting gives an empty text, not an error.
  EXPECT_EQ(secondReg->ReadSetting(QStringLiteral("Nothing")), "");
}

TEST_F(PlacementStore, WithoutAStoreNothingHappens) {
  SetApplicationMainForm(nullptr);
  int saved = 0;
  winReg->OnRangeReg = [&] { ++saved; };
  winReg->RangeReg();
  winReg->ChargeReg();
  // Without a main form there is nowhere to write, so both calls return before the handlers and
  // the events.
  EXPECT_EQ(saved, 0);
  EXPECT_TRUE(listener->flags.empty());
  EXPECT_TRUE(mainStore->StoreContents().empty());
  EXPECT_EQ(TWinReg::FindMainWinReg(), nullptr);
}

TEST_F(PlacementStore, CtrlKeyLaysTheControlsOutAgain) {
  Store(QStringLiteral("10 20 640 480"));
  form->setGeometry(100, 100, 200, 150);
  listener->setGeometry(-40, -10, 100, 30);
  auto* far = new QLabel(form.get());
  far->setObjectName(QStringLiteral("Far"));
  // This label ends at 180 + 100 = 280 across and 170 + 30 = 200 down, which is the size the form
  // must grow to from 200x150.
  far->setGeometry(180, 170, 100, 30);
  ctrlDown = true;
  winReg->ChargeReg();
  EXPECT_EQ(listener->pos(), QPoint(0, 0));
  EXPECT_EQ(form->size(), QSize(280, 200));  // grown to hold every control, never shrunk
  EXPECT_EQ(form->geometry().topLeft(), QPoint(100, 100));  // the stored placement is not used
}

TEST(WinRegOwner, MustBeAForm) {
  EXPECT_THROW(TWinReg(nullptr), InvalidOwner);
  QWidget window;
  auto* child = new QWidget(&window);
  // The braces matter: written with parentheses, the statement would declare a variable named
  // child and test nothing.
  EXPECT_THROW(TWinReg{child}, InvalidOwner);
  EXPECT_NO_THROW(TWinReg{&window});
}

TEST(MemoEditor, OkHandsTheTextBackCancelKeepsIt) {
  TFMemoEdit editor;
  EXPECT_EQ(editor.windowTitle(), "Editeur de chaines");
  EXPECT_EQ(editor.objectName(), "FMemoEdit");
  EXPECT_EQ(editor.Memo->geometry(), QRect(4, 6, 330, 208));
  EXPECT_EQ(editor.BBok->geometry(), QRect(173, 220, 75, 25));
  EXPECT_EQ(editor.BBann->geometry(), QRect(259, 220, 75, 25));
  EXPECT_EQ(editor.WR->parent(), &editor);

  QString text = QStringLiteral("first");
  // Edit does not return until the dialog is closed, so the click is queued beforehand and fires
  // from the dialog's own event loop.
  QTimer::singleShot(0, &editor, [&] {
    editor.Memo->setPlainText(QStringLiteral("edited"));
    editor.BBok->click();
  });
  EXPECT_TRUE(editor.Edit(text));
  EXPECT_EQ(text, "edited");

  QTimer::singleShot(0, &editor, [&] {
    editor.Memo->setPlainText(QStringLiteral("thrown away"));
    editor.BBann->click();
  });
  EXPECT_FALSE(editor.Edit(text));
  EXPECT_EQ(text, "edited");

  editor.show();
  // 100 wider and 50 taller than designed: the memo grows by both amounts, and the button moves by
  // them without changing size.
  editor.resize(438, 303);
  EXPECT_EQ(editor.Memo->geometry(), QRect(4, 6, 430, 258));
  EXPECT_EQ(editor.BBann->geometry(), QRect(359, 270, 75, 25));
}

TEST(MemoEditor, ListOfEditorsIsKeptAndFreed) {
  auto* first = new TFMemoEdit;
  auto* second = new TFMemoEdit;
  // The first editor is listed twice on purpose: deleting it must clear both entries, and freeing
  // the list then has to step over the nulls.
  MemoEditors() = {first, second, first};
  delete first;
  EXPECT_EQ(MemoEditors(), (std::vector<TFMemoEdit*>{nullptr, second, nullptr}));
  FreeMemoEditors();
  EXPECT_TRUE(MemoEditors().empty());
}

TEST(MessagesVork, RegistersItsMessageAndNames) {
  MessagesVorkUnit unit;
  EXPECT_GE(VorkMessage(), QEvent::User);
  EXPECT_LE(VorkMessage(), QEvent::MaxUser);
  EXPECT_NE(VorkMessage(), kWinRegEvent);
  EXPECT_EQ(VorkMessageNames()[0], "LIREMSG");
  EXPECT_EQ(VorkMessageNames()[7], "ARCHIVER");
  const QEvent::Type first = VorkMessage();
  MessagesVorkUnit again;
  EXPECT_EQ(VorkMessage(), first);  // one number per name
}

}  // namespace
}  // namespace brimtal
