/*
 * Drives the conversion window through its own controls: tests fill the memos, click the buttons,
 * then read back texts, geometry, the clipboard and the saved files. Message boxes and the save
 * dialog go through AnsweredBoxes, which answers without waiting and records what it was given.
 * The WindowRun tests convert a private copy of the example sources, because a run rewrites the
 * files it reads. Where the exact text matters, the expected value comes from the conversion
 * engine called directly. Saving depends on an earlier GO: a run that succeeded is what gives
 * BtUnite a unit to write. The last tests check the code page functions and the numeric locale
 * without a window.
 */
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <clocale>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "app/brimtal_f/Ubrimtal_F.h"
#include "app/brimtal_f/cp1252.h"
#include "app/brimtal_f/message_boxes.h"
#include "converter/conversion_run.h"
#include "converter/pascal/pascal_api_unit.h"
#include "converter/returning_xerbla.h"
#include "converter/source_store.h"
#include "support/file_system.h"
#include "helpers/memory_source_store.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

using testing::TempFolder;

// Answers every box at once and remembers it; a test may act while a box "is shown".
class AnsweredBoxes : public MessageBoxes {
 public:
  std::vector<QString> messages, errors;
  // Called from inside ShowMessage, so it runs in the middle of whatever opened the box. Errors do
  // not trigger it.
  std::function<void()> whileShown;
  QString savePath;  // the save dialog's answer; empty: cancelled
  int saveAsked = 0;
  QString AskSavePath(QWidget*, const QString&, const QString&) override {
    ++saveAsked;
    return savePath;
  }
  void ShowMessage(QWidget*, const QString& text) override {
    // The text is recorded before the callback runs, so a callback can tell from messages.size()
    // which box is up: 1 means the first.
    messages.push_back(text);
    if (whileShown) whileShown();
  }
  void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }
};

// QPlainTextEdit hands its text back with bare line feeds, while the engine's text ends lines with
// CR LF. "a\nb" becomes "a\r\nb", which makes the two comparable.
QString MemoText(QPlainTextEdit* memo) { return memo->toPlainText().replace('\n', QStringLiteral("\r\n")); }

TEST(MainWindow, ControlsNamesCaptionsAndDefaults) {
  AnsweredBoxes boxes;
  TFbrimtal_F form(boxes);
  EXPECT_EQ(form.windowTitle(), "Fbrimtal_F");
  EXPECT_EQ(form.size(), QSize(710, 400));
  EXPECT_EQ(form.pos(), QPoint(351, 114));
  // findChild looks for the object name, not the C++ member, so renaming a control breaks this
  // loop even when the code still compiles.
  for (const char* name :
       {"Label1", "MmSrcs", "LbTraite", "MmRes", "GO", "LBxErr", "EdStop", "BtUnite", "CkPrefixes", "CkRoutines", "CkXerbla"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(form.Label1->text(), "sources");
  EXPECT_EQ(form.LbTraite->text(), "traite : ");
  EXPECT_EQ(form.LbTraite->buddy(), form.MmSrcs);
  EXPECT_EQ(form.GO->text(), "GO!");
  EXPECT_EQ(form.BtUnite->text(), QStringLiteral("Enregistrer l'unit\u00e9\u2026"));
  EXPECT_FALSE(form.BtUnite->isEnabled());
  EXPECT_EQ(MemoText(form.MmSrcs),
            "C:\\DEV\\FORTRAN\\lapack_3.1.1\\BLAS\\SRC\\*.f\r\nC:\\DEV\\FORTRAN\\lapack_3.1.1\\SRC\\*.f");
  EXPECT_EQ(form.MmRes->toPlainText(), "");
  EXPECT_EQ(form.EdStop->text(), "");
  EXPECT_EQ(form.LBxErr->count(), 0);
  EXPECT_EQ(form.MmSrcs->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(form.MmRes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.font().pointSize(), 8);
  // Tab order: MmSrcs, MmRes, GO, LBxErr, EdStop (the controls' own inner parts left out).
  const std::vector<QWidget*> controls = {form.MmSrcs, form.MmRes, form.GO, form.LBxErr, form.EdStop};
  std::vector<QWidget*> order;
  QWidget* at = form.MmSrcs;
  // The focus chain is a ring that also passes through inner widgets such as viewports and scroll
  // bars. Widgets outside the list are skipped, and a control already noted is not added twice.
  // The guard ends the walk after 100 steps if a control is missing from the ring.
  for (int guard = 0; guard < 100 && order.size() < controls.size(); ++guard, at = at->nextInFocusChain())
    if (std::find(controls.begin(), controls.end(), at) != controls.end() &&
        std::find(order.begin(), order.end(), at) == order.end())
      order.push_back(at);
  EXPECT_EQ(order, controls);
}

TEST(MainWindow, CheckBoxesStandSideBySideAndShowTheirWholeText) {
  AnsweredBoxes boxes;
  TFbrimtal_F form(boxes);
  const std::vector<QCheckBox*> row = {form.CkPrefixes, form.CkRoutines, form.CkXerbla};
  EXPECT_EQ(form.CkPrefixes->text(), QStringLiteral("Accepter les pr\u00e9fixes"));
  EXPECT_EQ(form.CkRoutines->text(), QStringLiteral("Toutes les routines"));
  // Wine's offscreen platform measures text with fonts of its own, much wider than Windows'
  // (the real window under Wine shows the whole texts): the widths are held on Linux.
  const bool fontsAsDrawn = QSysInfo::kernelType() == QStringLiteral("linux");
  // QRect::right() is left + width - 1, the last column inside the widget. A button at 91 with
  // width 130 gives 220, so the next box may start at 221 at the earliest; each box then sets the
  // limit for the one after it.
  int right = form.BtUnite->geometry().right();
  for (QCheckBox* box : row) {
    const std::string name = box->objectName().toStdString();
    EXPECT_GT(box->geometry().left(), right) << name;
    if (fontsAsDrawn) {
      EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }
    right = box->geometry().right();
  }
  EXPECT_LT(right, form.width());
}

TEST(MainWindow, AnchorsKeepTheirEdgesOnResize) {
  AnsweredBoxes boxes;
  TFbrimtal_F form(boxes);
  // Qt holds back the resize event of a hidden widget until it is shown. Showing the window first
  // lets the resize below be delivered before the geometries are read.
  form.show();
  struct Case {
    QWidget* control;
    // Rectangles are left, top, width, height. The window grows from 710x400 to 810x450, so a
    // control held on both sides gains 100 in width (639 to 739), one held at the bottom moves
    // down 50 (362 to 412), and EdStop stays where it is.
    QRect designed, grown;
  };
  const std::vector<Case> cases = {
      {form.MmSrcs, {68, 6, 639, 71}, {68, 6, 739, 71}},
      {form.MmRes, {4, 118, 703, 165}, {4, 118, 803, 215}},
      {form.GO, {8, 362, 75, 25}, {8, 412, 75, 25}},
      {form.BtUnite, {91, 362, 130, 25}, {91, 412, 130, 25}},
      {form.LBxErr, {4, 290, 703, 67}, {4, 340, 803, 67}},
      {form.EdStop, {580, 86, 121, 21}, {580, 86, 121, 21}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.control->geometry(), c.designed) << c.control->objectName().toStdString();
  EXPECT_EQ(form.Label1->pos(), QPoint(6, 6));
  EXPECT_EQ(form.LbTraite->pos(), QPoint(6, 90));
  form.resize(810, 450);
  for (const Case& c : cases) EXPECT_EQ(c.control->geometry(), c.grown) << c.control->objectName().toStdString();
  EXPECT_EQ(form.LbTraite->pos(), QPoint(6, 90));
}

// Holds two identical copies of the examples: the window converts the one in folder, the engine
// the one in reference. With a single copy, the second converter would read sources the first had
// already rewritten.
class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::CopyTree(std::string(BRIMTAL_SOURCE_DIR) + "/examples/fortran", folder / "fortran");
    testing::CopyTree(std::string(BRIMTAL_SOURCE_DIR) + "/examples/fortran", reference / "fortran");
  }
  QString Pattern(const TempFolder& where) { return QString::fromStdString(where / "fortran/*.f"); }
  // The same run by the engine alone, on an identical copy.
  std::string EngineResult() {
    DiskSourceStore store(CurrentFileSystem());
    testing::RecordingHost host;
    ConversionRun run(store, host);
    // The result is code page 1252 text with CR LF line ends and names files by their full path,
    // so callers must swap the folder before comparing it with the window's text.
    return run.RunToText(reference / "fortran/*.f");
  }
  TempFolder folder, reference;
  AnsweredBoxes boxes;
};

TEST_F(WindowRun, ShowsTheResultOnTheClipboardAndInTheMemo) {
  TFbrimtal_F form(boxes);
  // The spaces around the pattern must make no difference: the expected text comes from the bare
  // pattern.
  form.MmSrcs->setPlainText("  " + Pattern(folder) + "  ");
  form.GO->click();
  std::string expected = EngineResult();
  // Paths differ between the two copies only by their folder.
  const std::string from = reference.Path(), to = folder.Path();
  // The search resumes after the inserted path, at + to.size(), so replaced text is not scanned
  // again. Otherwise the loop might not end if one folder's path contained the other's.
  for (size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size()))
    expected.replace(at, from.size(), to);
  EXPECT_EQ(MemoText(form.MmRes), DecodeCp1252(expected));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), DecodeCp1252(expected));
  // The label keeps the last file handled once the run is over.
  EXPECT_EQ(form.LbTraite->text(), QString::fromStdString("traite : " + folder / "fortran/vsum.f"));
  EXPECT_EQ(boxes.messages, (std::vector<QString>{QStringLiteral("Fin - 4 fichiers trait\u00e9s")}));
  // The file with the rejected header is still counted: the four in the closing message include
  // rcount.f, which gives the one error line.
  ASSERT_EQ(form.LBxErr->count(), 1);
  EXPECT_EQ(form.LBxErr->item(0)->text(),
            QString::fromStdString(folder / "fortran/rcount.f : RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )"));

  // A second run: the memo is replaced, the error lines pile up.
  form.GO->click();
  // By now the sources in this folder have been rewritten by the first click, so equal text also
  // shows that converting converted sources changes nothing in the result.
  EXPECT_EQ(MemoText(form.MmRes), DecodeCp1252(expected));
  EXPECT_EQ(form.LBxErr->count(), 2);
  EXPECT_EQ(form.LBxErr->item(1)->text(), form.LBxErr->item(0)->text());
  EXPECT_EQ(boxes.messages.size(), 2u);
}

TEST_F(WindowRun, EmptyPatternsGiveTheFrame) {
  TFbrimtal_F form(boxes);
  form.MmSrcs->setPlainText("");
  form.GO->click();
  // No pattern is not an error. The run reaches its closing message with zero files, and the fixed
  // lines of the result are still written, with nothing between them.
  EXPECT_EQ(MemoText(form.MmRes), QStringLiteral("Liste des types tableaux \u00e0 cr\u00e9er :\r\n;\r\n\r\ninterface\r\n\r\n"
                                                 "implementation\r\n"));
  EXPECT_EQ(boxes.messages, (std::vector<QString>{QStringLiteral("Fin - 0 fichiers trait\u00e9s")}));
}

TEST_F(WindowRun, AFileErrorIsShownAndLeavesNoResult) {
  // Read-only mode makes the rewrite of this file fail. The test needs an ordinary user, since
  // root may write whatever the mode bits say.
  chmod((folder / "fortran/vscale.f").c_str(), 0444);
  // Known text in the clipboard, and in the memo below, tells the two outcomes apart: the memo is
  // emptied by the failed run, the clipboard is left as it was.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  TFbrimtal_F form(boxes);
  form.MmRes->setPlainText(QStringLiteral("old result"));
  form.MmSrcs->setPlainText(Pattern(folder));
  form.GO->click();
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], QString::fromStdString(folder / "fortran/vscale.f: Permission denied"));
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_EQ(form.MmRes->toPlainText(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  // The error path has to undo the running state too, or the window would refuse the next run.
  EXPECT_TRUE(form.GO->isEnabled());
  EXPECT_FALSE(form.Running());
}

TEST_F(WindowRun, GoIsDisabledWhileARunIsInProgress) {
  TFbrimtal_F form(boxes);
  form.MmSrcs->setPlainText(Pattern(folder));
  // The search text makes the run stop with a box when it reaches vsum. That box is the moment at
  // which the test can act while a run is under way.
  form.EdStop->setText(QStringLiteral("vsum"));
  bool enabledDuringRun = true;
  boxes.whileShown = [&] {
    if (boxes.messages.size() != 1) return;  // the "trouvé" box, in the middle of the run
    enabledDuringRun = form.GO->isEnabled();
    // Calling the handler directly gets past the disabled button, so the handler needs its own
    // check for a run in progress. The click() after it covers the button, since Qt ignores
    // click() on a disabled one.
    form.GOClick();  // a click that got through: it must not start a run
    form.GO->click();
  };
  form.GO->click();
  EXPECT_FALSE(enabledDuringRun);
  // A nested run would show here as a second closing message, and as a second RCOUNT line in the
  // error list.
  EXPECT_EQ(boxes.messages, (std::vector<QString>{QStringLiteral("trouv\u00e9"), QStringLiteral("Fin - 4 fichiers trait\u00e9s")}));
  EXPECT_EQ(form.LBxErr->count(), 1);
  EXPECT_TRUE(form.GO->isEnabled());
}

TEST_F(WindowRun, GnuChoiceInTheWindow) {
  TFbrimtal_F form(boxes);
  EXPECT_EQ(form.CbCible->currentIndex(), 0);
  // Entry 1 selects the GNU target, whose external names are lower case with a trailing
  // underscore: VSCALE is imported as 'vscale_'.
  form.CbCible->setCurrentIndex(1);
  form.MmSrcs->setPlainText(Pattern(folder));
  form.GO->click();
  EXPECT_TRUE(form.MmRes->toPlainText().contains("external 'lapacklib' name 'vscale_';"));
}

TEST_F(WindowRun, PrefixChoiceInTheWindow) {
  TFbrimtal_F form(boxes);
  EXPECT_FALSE(form.CkPrefixes->isChecked());
  form.MmSrcs->setPlainText(Pattern(folder));
  form.GO->click();
  EXPECT_EQ(form.LBxErr->count(), 1);  // RECURSIVE SUBROUTINE RCOUNT
  EXPECT_FALSE(form.MmRes->toPlainText().contains("procedure RCOUNT("));
  // The choice is read at each run, so ticking the box and clicking GO again is enough. The error
  // list is not cleared between runs, which is why an unchanged count of 1 means the second run
  // rejected nothing.
  form.CkPrefixes->setChecked(true);
  form.GO->click();
  EXPECT_EQ(form.LBxErr->count(), 1);  // no new line
  EXPECT_TRUE(form.MmRes->toPlainText().contains("procedure RCOUNT(var N:integer;var TOTAL:integer);"));
}

TEST_F(WindowRun, EveryRoutineChoiceInTheWindow) {
  TFbrimtal_F form(boxes);
  EXPECT_FALSE(form.CkRoutines->isChecked());
  std::filesystem::create_directories(folder / "family");
  // The file holds two routines and neither bears the file's name, so the default rule rejects the
  // first header. The separate folder keeps the example files out of this run.
  testing::WriteBytes(folder / "family/family.f",
                      "      SUBROUTINE ONE(N)\n      END\n      INTEGER FUNCTION TWO(N)\n      TWO = N\n      END\n");
  form.MmSrcs->setPlainText(QString::fromStdString(folder / "family/*.f"));
  form.GO->click();
  EXPECT_EQ(form.LBxErr->count(), 1);  // SUBROUTINE ONE is no routine FAMILY
  form.CkRoutines->setChecked(true);
  form.GO->click();
  EXPECT_EQ(form.LBxErr->count(), 1);  // no new line
  EXPECT_TRUE(form.MmRes->toPlainText().contains("procedure ONE(var N:integer);"));
  // A Fortran function comes out as a procedure with the prefix FUNC_ and its result as the first
  // var parameter, RESULT_.
  EXPECT_TRUE(form.MmRes->toPlainText().contains("procedure FUNC_TWO(var RESULT_:integer;var N:integer);"));
}

TEST_F(WindowRun, SavesTheUnitOfTheLastRun) {
  TFbrimtal_F form(boxes);
  form.MmSrcs->setPlainText(Pattern(folder));
  form.GO->click();
  ASSERT_TRUE(form.BtUnite->isEnabled());
  // Drops the run's closing message, so that messages below holds only what saving shows.
  boxes.messages.clear();

  // savePath is still empty here, which the window must take as a cancelled dialog: no file and no
  // error.
  form.BtUnite->click();  // the person cancels the dialog
  EXPECT_EQ(boxes.saveAsked, 1);
  EXPECT_EQ(folder.Listing().find(".pas"), std::string::npos);

  // The unit takes its name from the file, and a hyphen cannot stand in a Pascal identifier. The
  // name is refused with an error before anything is written.
  boxes.savePath = QString::fromStdString(folder / "my-unit.pas");
  form.BtUnite->click();
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_TRUE(boxes.errors[0].contains("my-unit.pas"));
  EXPECT_EQ(folder.Listing().find(".pas"), std::string::npos);

  boxes.savePath = QString::fromStdString(folder / "lapack.pas");
  form.BtUnite->click();
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_TRUE(boxes.messages.empty());  // nothing left out of the examples' unit
  // The unit of the same run by the engine alone (a repeated run: the same paths and texts).
  DiskSourceStore store(CurrentFileSystem());
  testing::RecordingHost host;
  ConversionRun run(store, host);
  // The sources were already converted by the window. PartsForUnit describes the run just made, so
  // RunToText has to come first.
  run.RunToText(folder / "fortran/*.f");
  const std::string saved = testing::ReadBytes(folder / "lapack.pas");
  const UnitParts parts = run.PartsForUnit();
  const PascalUnit unit = BuildPascalUnit(parts);
  EXPECT_EQ(saved, unit.Text("lapack"));
  EXPECT_EQ(saved.rfind("unit lapack;\r\n", 0), 0u);
  // Its API unit beside it, named after it.
  const std::string api = testing::ReadBytes(folder / "lapack_api.pas");
  EXPECT_EQ(api, BuildPascalApiUnit(parts, unit, "lapack").unit.Text("lapack_api"));
  // The API unit uses the main unit by name, so the two files have to be saved under matching
  // names.
  EXPECT_NE(api.find("\r\nuses\r\n  SysUtils, lapack;\r\n"), std::string::npos);
  EXPECT_EQ(api.find("XERBLA_TAKE"), std::string::npos);
  EXPECT_EQ(folder.Listing().find("_xerbla.f"), std::string::npos);

  // A run that ends on a file error leaves no unit to save, and no source changed: the files
  // before and after the one that cannot be written are not rewritten either.
  for (const char* name : {"fortran/chkopt.f", "fortran/vscale.f", "fortran/vsum.f"})
    folder.Write(name, "* changed\n" + testing::ReadBytes(folder / name));
  // chkopt.f sorts before this file and vsum.f after it. For the sources to stay unchanged, the
  // failure has to be found before the first file is rewritten.
  chmod((folder / "fortran/vscale.f").c_str(), 0444);
  const std::string sources = testing::TreeSnapshot(folder / "fortran");
  form.GO->click();
  ASSERT_EQ(boxes.errors.size(), 2u);
  EXPECT_EQ(boxes.errors[1], QString::fromStdString(folder / "fortran/vscale.f: Permission denied"));
  EXPECT_EQ(testing::TreeSnapshot(folder / "fortran"), sources);
  EXPECT_FALSE(form.BtUnite->isEnabled());
  // Called directly because the button is disabled; the handler must refuse by itself. The count
  // stays at 3: the cancelled dialog, my-unit.pas and lapack.pas.
  form.BtUniteClick();
  EXPECT_EQ(boxes.saveAsked, 3);
}

TEST_F(WindowRun, SavesTheReturningXerblaBesideTheUnits) {
  TFbrimtal_F form(boxes);
  EXPECT_FALSE(form.CkXerbla->isChecked());
  form.MmSrcs->setPlainText(Pattern(folder));
  form.GO->click();
  // Ticked after the run on purpose: this choice is read when saving, so no new conversion is
  // needed.
  form.CkXerbla->setChecked(true);
  boxes.savePath = QString::fromStdString(folder / "lapack.pas");
  form.BtUnite->click();
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(testing::ReadBytes(folder / "lapack_xerbla.f"), ReturningXerblaSource());
  // The API unit is that of the same run by the engine, with --xerbla.
  DiskSourceStore store(CurrentFileSystem());
  testing::RecordingHost host;
  ConversionRun run(store, host);
  run.RunToText(folder / "fortran/*.f");
  const UnitParts parts = run.PartsForUnit();
  EXPECT_EQ(testing::ReadBytes(folder / "lapack_api.pas"),
            BuildPascalApiUnit(parts, BuildPascalUnit(parts), "lapack", true).unit.Text("lapack_api"));
}

TEST_F(WindowRun, NamesTheRoutinesLeftOutOfTheUnit) {
  // REAL*16 has no Pascal type in this tool, which writes xxx for it. The routine is left out of
  // the unit, but saving still succeeds and the box names the routine and its source.
  folder.Write("fortran/qsum.f", "      REAL*16 FUNCTION QSUM(N)\n      INTEGER N\n      END\n");
  TFbrimtal_F form(boxes);
  form.MmSrcs->setPlainText(Pattern(folder));
  form.GO->click();
  boxes.messages.clear();
  boxes.savePath = QString::fromStdString(folder / "lapack.pas");
  form.BtUnite->click();
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(boxes.messages,
            (std::vector<QString>{QString::fromStdString("Routines non reprises dans l'unit\u00e9 :\nFUNC_QSUM non repris : "
                                                         "type xxx pour RESULT_ (" + folder / "fortran/qsum.f)")}));
  // The unit keeps a comment in place of the missing routine, so the gap also shows to someone who
  // only reads the Pascal file.
  EXPECT_NE(testing::ReadBytes(folder / "lapack.pas").find("{FUNC_QSUM non repris : type xxx pour RESULT_}"),
            std::string::npos);
}

TEST_F(WindowRun, NamesTheDocumentedInputsTheRoutinesAssignOrHandOn) {
  // VSUM assigns N although its header comment calls it an input. VTOTAL, written next, never
  // assigns N but passes it to VSUM, so it is reported only because the check follows calls into
  // other routines.
  folder.Write("fortran/vsum.f", "      SUBROUTINE VSUM(N, S)\n*  N  (input) INTEGER\n      INTEGER N\n"
                                 "      DOUBLE PRECISION S\n      N = 0\n      END\n");
  folder.Write("fortran/vtotal.f", "      SUBROUTINE VTOTAL(N, S)\n*  N  (input) INTEGER\n      INTEGER N\n"
                                   "      DOUBLE PRECISION S\n      CALL VSUM(N, S)\n      END\n");
  TFbrimtal_F form(boxes);
  form.MmSrcs->setPlainText(Pattern(folder));
  form.GO->click();
  boxes.messages.clear();
  boxes.savePath = QString::fromStdString(folder / "lapack.pas");
  form.BtUnite->click();
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(boxes.messages,
            (std::vector<QString>{QString::fromStdString(
                "Entr\u00e9es document\u00e9es que leur routine affecte, ou transmet \u00e0 une routine qui peut les "
                "modifier, pass\u00e9es en var dans " + folder / "lapack_api.pas" + " :\nVSUM : N (" + folder / "fortran/vsum.f)\n"
                "VTOTAL : N, transmis \u00e0 VSUM (" + folder / "fortran/vtotal.f)")}));
  // N becomes var because the code changes it, whatever its documentation says. S is never
  // assigned in VSUM and stays const.
  EXPECT_NE(testing::ReadBytes(folder / "lapack_api.pas").find("procedure VSUM(var N: integer; const S: double);"),
            std::string::npos);
}

TEST(Cp1252, DecodesAndEncodesTheWindowsCodePage) {
  // 0x80 is the euro sign and 0x9F is Y with diaeresis. 0x81 has no character in this code page
  // and passes through as U+0081, which lets the bytes survive the way there and back. The space
  // before A ends the hex escape, which would otherwise swallow the letter.
  const std::string bytes = "\xE0\xE9\x80\x9F\x81 A";
  const QString text = DecodeCp1252(bytes);
  EXPECT_EQ(text, QString::fromUtf8("\xC3\xA0\xC3\xA9\xE2\x82\xAC\xC5\xB8\xC2\x81 A"));
  EXPECT_EQ(EncodeCp1252(text), bytes);
  // A character outside the code page becomes a single question mark, however many UTF-8 bytes it
  // had.
  EXPECT_EQ(EncodeCp1252(QString::fromUtf8("\xE2\x82\xAC\xE4\xB8\xAD")), "\x80?");
}

// On Unix, creating QApplication takes the locale from the environment, where a comma may be the
// separator and 2.5 would print as "2,5". The test program sets the dot right after creating the
// application; setlocale with a null pointer only asks for the current value.
TEST(Locale, DecimalSeparatorIsADotAfterQtStarted) {
  char formatted[16];
  std::snprintf(formatted, sizeof formatted, "%.1f", 2.5);
  EXPECT_STREQ(formatted, "2.5");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

}  // namespace
}  // namespace brimtal
