// The program's one window: source patterns, the status of a run, the result text and the
// list of files whose header could not be read.
#pragma once

#include <QWidget>
#include <optional>

#include "converter/pascal/pascal_unit.h"

#include <string>
#include <vector>
#include "support_qt/anchored_layout.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace brimtal {

class MessageBoxes;

class TFbrimtal_F : public QWidget {
  Q_OBJECT

 public:
  explicit TFbrimtal_F(MessageBoxes& boxes, QWidget* parent = nullptr);
  ~TFbrimtal_F() override;

  // A run over the patterns of MmSrcs. Does nothing while a run is in progress.
  void GOClick();
  bool Running() const { return running_; }
  // Saves the whole Pascal unit of the last complete run where the person chooses, and its
  // API unit beside it ("lapack.pas", "lapack_api.pas"); with CkXerbla, the XERBLA that
  // returns too ("lapack_xerbla.f").
  void BtUniteClick();

  static constexpr QPoint kDesignedPosition{351, 114};
  static constexpr QSize kDesignedClientSize{710, 400};
  static const char* const kDefaultPatterns[2];

  QLabel* Label1;
  QPlainTextEdit* MmSrcs;
  QLabel* LbTraite;
  QPlainTextEdit* MmRes;
  QPushButton* GO;
  QListWidget* LBxErr;
  QLineEdit* EdStop;
  QComboBox* CbCible;  // the library's toolchain: the default output, or gfortran's
  QPushButton* BtUnite;  // saves the unit of the last run; disabled until a run has ended
  QCheckBox* CkPrefixes;  // headers with RECURSIVE, PURE, ... and RESULT(name); off by default
  QCheckBox* CkRoutines;  // every routine of every file; off by default
  // The XERBLA that returns, saved beside the units, and an API unit that raises what it
  // records; off by default
  QCheckBox* CkXerbla;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void SetStatus(const QString& text);
  void AddErrorLine(const QString& line);
  class Host;

  MessageBoxes& boxes_;
  AnchoredLayout layout_;
  bool running_ = false;
  bool closeRequested_ = false;
  std::optional<PascalUnit> lastUnit_;
  // What the API unit of the last run is made of; it is named after the unit when saved.
  struct ApiSource {
    OutputTarget target = OutputTarget::Default;
    std::string libraryName;
    std::vector<UnitRoutine> routines;
  };
  ApiSource lastApi_;
};

}  // namespace brimtal
