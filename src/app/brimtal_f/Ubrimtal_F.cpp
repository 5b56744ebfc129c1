/*
 * Builds the window, runs a conversion from it and saves the resulting Pascal units. GOClick
 * encodes the typed patterns as CP1252, runs the conversion and leaves the result in MmRes, on the
 * clipboard and in lastUnit_ and lastApi_; BtUniteClick later writes its files from those two. The
 * nested Host carries a run's notices back to the label, the list and the message boxes. Since
 * events can arrive inside a run, running_ blocks a second run and a save, and puts off closing
 * until the run is over.
 */
#include "app/brimtal_f/Ubrimtal_F.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/brimtal_f/cp1252.h"
#include "app/brimtal_f/message_boxes.h"
#include "converter/conversion_run.h"
#include "converter/pascal/pascal_api_unit.h"
#include "converter/returning_xerbla.h"
#include "converter/run_host.h"
#include "converter/source_store.h"
#include "support/file_error.h"
#include "support/file_system.h"
#include "support/file_text.h"

namespace brimtal {

const char* const TFbrimtal_F::kDefaultPatterns[2] = {
    "C:\\DEV\\FORTRAN\\lapack_3.1.1\\BLAS\\SRC\\*.f",
    "C:\\DEV\\FORTRAN\\lapack_3.1.1\\SRC\\*.f",
};

namespace {

constexpr int kErrorItemHeight = 13;

// Both branches give 8 points, because the control rectangles are fixed numbers that do not follow
// the font.
QFont FormFont() {
  if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))) return QFont(QStringLiteral("MS Sans Serif"), 8);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(8);
  return font;
}

}  // namespace

// What a run shows in the window.
class TFbrimtal_F::Host : public RunHost {
 public:
  explicit Host(TFbrimtal_F& form) : form_(form) {}
  void ShowProcessing(const std::string& fullPath) override {
    // The engine hands over CP1252 bytes, so each text is decoded before it reaches a Qt control.
    form_.SetStatus(QStringLiteral("traite : ") + DecodeCp1252(fullPath));
  }
  void ShowFound() override { form_.boxes_.ShowMessage(&form_, QStringLiteral("trouv\u00e9")); }
  void AddErrorLine(const std::string& line) override { form_.AddErrorLine(DecodeCp1252(line)); }

 private:
  TFbrimtal_F& form_;
};

TFbrimtal_F::TFbrimtal_F(MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), boxes_(boxes), layout_(kDesignedClientSize) {
  setObjectName(QStringLiteral("Fbrimtal_F"));
  setWindowTitle(QStringLiteral("Fbrimtal_F"));
  setFont(FormFont());
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  // Each control gets this window as its parent, so Qt deletes it with the window and the
  // destructor need not.
  Label1 = new QLabel(QStringLiteral("sources"), this);
  MmSrcs = new QPlainTextEdit(this);
  LbTraite = new QLabel(QStringLiteral("traite : "), this);
  MmRes = new QPlainTextEdit(this);
  GO = new QPushButton(QStringLiteral("GO!"), this);
  LBxErr = new QListWidget(this);
  EdStop = new QLineEdit(this);
  CbCible = new QComboBox(this);
  BtUnite = new QPushButton(QStringLiteral("Enregistrer l'unit\u00e9\u2026"), this);
  CkPrefixes = new QCheckBox(QStringLiteral("Accepter les pr\u00e9fixes"), this);
  CkRoutines = new QCheckBox(QStringLiteral("Toutes les routines"), this);
  CkXerbla = new QCheckBox(QStringLiteral("XERBLA sans arr\u00eat"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  MmSrcs->setObjectName(QStringLiteral("MmSrcs"));
  LbTraite->setObjectName(QStringLiteral("LbTraite"));
  MmRes->setObjectName(QStringLiteral("MmRes"));
  GO->setObjectName(QStringLiteral("GO"));
  LBxErr->setObjectName(QStringLiteral("LBxErr"));
  EdStop->setObjectName(QStringLiteral("EdStop"));
  CbCible->setObjectName(QStringLiteral("CbCible"));
  BtUnite->setObjectName(QStringLiteral("BtUnite"));
  CkPrefixes->setObjectName(QStringLiteral("CkPrefixes"));
  CkRoutines->setObjectName(QStringLiteral("CkRoutines"));
  CkXerbla->setObjectName(QStringLiteral("CkXerbla"));

  // Rectangles are relative to a client area of 710 by 400. A control anchored both left and right
  // stretches: in a window 810 wide, MmRes grows from 703 to 803.
  layout_.Place(Label1, QRect(6, 6, 37, 13), kAnchorLeft | kAnchorTop);
  layout_.Place(MmSrcs, QRect(68, 6, 639, 71), kAnchorLeft | kAnchorTop | kAnchorRight);
  layout_.Place(LbTraite, QRect(6, 90, 32, 13), kAnchorLeft | kAnchorTop);
  layout_.Place(MmRes, QRect(4, 118, 703, 165), kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
  layout_.Place(GO, QRect(8, 362, 75, 25), kAnchorLeft | kAnchorBottom);
  layout_.Place(LBxErr, QRect(4, 290, 703, 67), kAnchorLeft | kAnchorRight | kAnchorBottom);
  layout_.Place(EdStop, QRect(580, 86, 121, 21), kAnchorLeft | kAnchorTop);
  layout_.Place(CbCible, QRect(440, 86, 132, 21), kAnchorLeft | kAnchorTop);
  layout_.Place(BtUnite, QRect(91, 362, 130, 25), kAnchorLeft | kAnchorBottom);
  layout_.Place(CkPrefixes, QRect(232, 366, 152, 17), kAnchorLeft | kAnchorBottom);
  layout_.Place(CkRoutines, QRect(392, 366, 150, 17), kAnchorLeft | kAnchorBottom);
  layout_.Place(CkXerbla, QRect(550, 366, 150, 17), kAnchorLeft | kAnchorBottom);

  MmSrcs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MmSrcs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MmRes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MmRes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LbTraite->setBuddy(MmSrcs);
  // This lets the list assume one height for all items, which holds because AddErrorLine gives
  // each the same kErrorItemHeight.
  LBxErr->setUniformItemSizes(true);
  // The order of these two items matters: GOClick reads index 1 as the GNU target and everything
  // else as the default.
  CbCible->addItem(QStringLiteral("Windows"));
  CbCible->addItem(QStringLiteral("GNU (gfortran)"));
  CbCible->setToolTip(QStringLiteral("Compilateur de la biblioth\u00e8que"));
  BtUnite->setToolTip(QStringLiteral("Une unit\u00e9 Pascal compl\u00e8te, pr\u00eate \u00e0 compiler, et \u00e0 "
                                     "c\u00f4t\u00e9 son unit\u00e9 d'appels aux conventions de Pascal (NOM_api.pas)"));
  BtUnite->setEnabled(false);
  CkPrefixes->setToolTip(QStringLiteral("En-t\u00eates RECURSIVE, PURE, IMPURE, ELEMENTAL et RESULT(nom)"));
  CkRoutines->setToolTip(QStringLiteral("Chaque SUBROUTINE et FUNCTION de chaque fichier, quel que soit son nom"));
  CkXerbla->setToolTip(QStringLiteral("Enregistre aussi NOM_xerbla.f, un XERBLA qui rend la main, \u00e0 construire "
                                      "dans la biblioth\u00e8que \u00e0 la place de celui de LAPACK : l'unit\u00e9 "
                                      "d'appels l\u00e8ve alors ELapackError pour un argument refus\u00e9"));

  // Each call links one pair, and the pairs form a chain. A new control has to split a pair, with
  // the calls kept in chain order.
  setTabOrder(MmSrcs, MmRes);
  setTabOrder(MmRes, GO);
  setTabOrder(GO, BtUnite);
  setTabOrder(BtUnite, LBxErr);
  setTabOrder(LBxErr, EdStop);
  setTabOrder(EdStop, CbCible);
  setTabOrder(CbCible, CkPrefixes);
  setTabOrder(CkPrefixes, CkRoutines);
  setTabOrder(CkRoutines, CkXerbla);

  connect(GO, &QPushButton::clicked, this, &TFbrimtal_F::GOClick);
  connect(BtUnite, &QPushButton::clicked, this, &TFbrimtal_F::BtUniteClick);
  move(kDesignedPosition);
  // Qt holds back the resize event of a widget that is not yet visible until it is shown;
  // resizeEvent then lays out the controls.
  resize(kDesignedClientSize);
  FormCreate();
}

TFbrimtal_F::~TFbrimtal_F() { FormDestroy(); }

void TFbrimtal_F::FormCreate() {
  MmSrcs->setPlainText(QString::fromLatin1(kDefaultPatterns[0]) + "\n" + QString::fromLatin1(kDefaultPatterns[1]));
}

void TFbrimtal_F::FormDestroy() {
  // The argument table lives in each run's state and goes with it; nothing is saved.
}

void TFbrimtal_F::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout works from the designed rectangles, where LbTraite is only 32 wide, so the
  // adjustSize calls must come after it or a long path would be cut.
  layout_.Apply(size());
  // Labels take the size of their caption.
  Label1->adjustSize();
  LbTraite->adjustSize();
}

void TFbrimtal_F::closeEvent(QCloseEvent* event) {
  // The run's state is on the stack below the event loop: close once it has ended.
  if (running_) {
    // The request is only noted here; GOClick calls close() again once the run is over.
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TFbrimtal_F::SetStatus(const QString& text) {
  LbTraite->setText(text);
  // A new caption brings no resize event of the window, so the label is fitted here as well.
  LbTraite->adjustSize();
}

void TFbrimtal_F::AddErrorLine(const QString& line) {
  // Passing the list to the constructor appends the item and makes the list its owner.
  auto* item = new QListWidgetItem(line, LBxErr);
  item->setSizeHint(QSize(item->sizeHint().width(), kErrorItemHeight));
}

void TFbrimtal_F::GOClick() {
  // Events are handled inside a run (busy cursor, read retries, message boxes): a second
  // click must not start a second run on the same state.
  if (running_) return;
  running_ = true;
  GO->setEnabled(false);
  BtUnite->setEnabled(false);
  // With the old unit dropped first, a run that fails leaves nothing to save, and BtUnite stays
  // disabled. lastApi_ may keep its old content, since BtUniteClick checks lastUnit_ before using
  // it.
  lastUnit_.reset();

  MmRes->clear();
  // The text box separates lines with a bare line feed, while the engine is given CR LF.
  const std::string patternText = EncodeCp1252(MmSrcs->toPlainText().replace('\n', QStringLiteral("\r\n")));
  RunOptions options;
  options.stopName = EncodeCp1252(EdStop->text());
  options.target = CbCible->currentIndex() == 1 ? OutputTarget::Gnu : OutputTarget::Default;
  options.acceptPrefixes = CkPrefixes->isChecked();
  options.allRoutines = CkRoutines->isChecked();
  DiskSourceStore store(CurrentFileSystem());
  Host host(*this);
  ConversionRun run(store, host, options);
  try {
    const QString result = DecodeCp1252(run.RunToText(patternText));
    QGuiApplication::clipboard()->setText(result);
    // The clipboard keeps the CR LF text. The replacement works on a copy, because replace changes
    // the string it is called on.
    MmRes->setPlainText(QString(result).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const UnitParts parts = run.PartsForUnit();
    lastUnit_ = BuildPascalUnit(parts);
    // parts only points at the routines, and run ends with this call, so they are copied for a
    // BtUniteClick that may come much later.
    lastApi_ = {parts.target, std::string(parts.libraryName), *parts.routines};
    BtUnite->setEnabled(true);
    boxes_.ShowMessage(this, DecodeCp1252(FinalMessage(run.FileCount)));
  } catch (const FileError& error) {
    boxes_.ShowError(this, DecodeCp1252(error.what()));
  } catch (const std::exception& error) {
    boxes_.ShowError(this, QString::fromLocal8Bit(error.what()));
  }

  // This stands after the catch clauses so that a run ended by an exception caught there also
  // unlocks the window.
  running_ = false;
  GO->setEnabled(true);
  // running_ must already be false here, or closeEvent would refuse again.
  if (closeRequested_) close();
}

// Works in a fixed order: choose a path, check that it can name a unit, build the API unit, write
// the files, then report what needs attention. Leaving before the writes changes nothing on disk.
void TFbrimtal_F::BtUniteClick() {
  if (running_ || !lastUnit_) return;
  const QString chosen = boxes_.AskSavePath(this, QStringLiteral("Enregistrer l'unit\u00e9 Pascal"),
                                            QStringLiteral("Unit\u00e9s Pascal (*.pas)"));
  if (chosen.isEmpty()) return;
  const std::string path = QFile::encodeName(chosen).toStdString();
  if (UnitNameOfPath(path).empty()) {
    boxes_.ShowError(this, QStringLiteral("Le nom de ce fichier ne peut pas nommer une unit\u00e9 Pascal : ") + chosen);
    return;
  }
  const std::string apiPath = ApiUnitPathBeside(path);
  UnitParts parts;
  parts.target = lastApi_.target;
  parts.libraryName = lastApi_.libraryName;
  // parts borrows the routines from lastApi_, which must stay unchanged until BuildPascalApiUnit
  // has returned.
  parts.routines = &lastApi_.routines;
  // The box is read once, so that the API unit and the decision to write the XERBLA file agree.
  const bool returningXerbla = CkXerbla->isChecked();
  const PascalApiUnit api = BuildPascalApiUnit(parts, *lastUnit_, UnitNameOfPath(path), returningXerbla);
  try {
    // A FileError from any of these writes ends the method, so the reports below appear only when
    // all the files were written.
    WritePascalUnit(*lastUnit_, path);
    WritePascalUnit(api.unit, apiPath);
    if (returningXerbla) WriteFileText(ReturningXerblaSource(), XerblaPathBeside(path));
  } catch (const FileError& error) {
    // The path was encoded with QFile::encodeName, not as CP1252, which is why the message is
    // decoded differently from the one in GOClick.
    boxes_.ShowError(this, QString::fromLocal8Bit(error.what()));
    return;
  }
  // Routines left out do not stop the save; they are listed afterwards, one to a line.
  if (!lastUnit_->leftOut.empty()) {
    QString text = QStringLiteral("Routines non reprises dans l'unit\u00e9 :");
    for (const std::string& line : lastUnit_->leftOut) text += "\n" + DecodeCp1252(line);
    boxes_.ShowMessage(this, text);
  }
  if (!api.assignedInputs.empty()) {
    QString text = QStringLiteral("Entr\u00e9es document\u00e9es que leur routine affecte, ou transmet \u00e0 une routine "
                                  "qui peut les modifier, pass\u00e9es en var dans ") +
                   QFile::decodeName(QByteArray::fromStdString(apiPath)) + QStringLiteral(" :");
    // Each line is joined as CP1252 bytes, where \xE0 is the letter à, and decoded once as a
    // whole. With passedTo empty the middle part drops out: "R : N (path)" instead of "R : N,
    // transmis à S (path)".
    for (const PascalApiUnit::AssignedInput& input : api.assignedInputs)
      text += "\n" + DecodeCp1252(input.routine + " : " + input.argument +
                                  (input.passedTo.empty() ? "" : ", transmis \xE0 " + input.passedTo) + " (" +
                                  input.fullPath + ")");
    boxes_.ShowMessage(this, text);
  }
}

}  // namespace brimtal
