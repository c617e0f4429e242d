#include "report/pdf/PdfReport.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include "report/HtmlReport.h"
#include "report/TimelineSvg.h"

namespace merovin::report {
namespace {

constexpr int kPictureObject = QTextFormat::UserObject + 1;
constexpr int kPictureSvg = QTextFormat::UserProperty + 1;
// Stands where the picture goes until it is put in: no report text holds it.
constexpr const char* kPictureMark = "\xE2\x81\xA3timeline-picture\xE2\x81\xA3";

// Draws an SVG held by the text as vector paths, as wide as the text.
class PictureObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) override {
    QSvgRenderer svg(format.property(kPictureSvg).toByteArray());
    const QSizeF size = svg.defaultSize();
    const qreal width = doc->textWidth() > 0 ? doc->textWidth() - 2 * doc->documentMargin() : size.width();
    return size.width() > 0 ? QSizeF(width, size.height() * width / size.width()) : QSizeF(1, 1);
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
    QSvgRenderer svg(format.property(kPictureSvg).toByteArray());
    svg.render(painter, rect);
  }
};

// The CLI shows no window: Qt's fonts and painting need an application
// object, on the offscreen platform unless the user chose another. Kept for
// the process's life.
void EnsureApplication() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "merovin-cli";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace

bool WritePdf(const Report& report, const std::string& path, std::string& error) {
  // Qt's own notes (a missing runtime folder, a font substituted) are no
  // news for the user of a command: the outcome says what went wrong.
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  struct Restore {
    QtMessageHandler handler;
    ~Restore() { qInstallMessageHandler(handler); }
  } restore{previous};
  EnsureApplication();
  const QString file = QString::fromStdString(path);
  {
    // QPdfWriter says nothing of a file it cannot write: ask first.
    QFile probe(file);
    if (!probe.open(QIODevice::WriteOnly)) {
      error = probe.errorString().toStdString();
      return false;
    }
  }
  QTextDocument doc;
  PictureObject picture;
  doc.documentLayout()->registerHandler(kPictureObject, &picture);
  doc.setHtml(QString::fromStdString(HtmlReport(report, kPictureMark)));
  QTextCursor at = doc.find(QString::fromUtf8(kPictureMark));
  if (!at.isNull()) {
    QTextCharFormat object;
    object.setObjectType(kPictureObject);
    object.setProperty(kPictureSvg, QByteArray::fromStdString(TimelineSvg(report.lanes, kPictureWidth)));
    at.insertText(QString(QChar::ObjectReplacementCharacter), object);
  }
  QPdfWriter writer(file);
  writer.setCreator(QString::fromStdString(report.tool + " (" + report.version + ")"));
  writer.setTitle(QStringLiteral("Recorder database report"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                   QPageLayout::Millimeter));
  // Laid out on a page as wide as a browser window's text (the picture's
  // width and margins), then scaled onto A4 by print(): the PDF reads as
  // the HTML prints.
  constexpr qreal kPageWidth = kPictureWidth + 140;
  doc.setPageSize(QSizeF(kPageWidth, kPageWidth * 297 / 210));
  doc.print(&writer);
  if (QFileInfo(file).size() <= 0) {
    error = "the PDF writer wrote nothing";
    return false;
  }
  return true;
}

}  // namespace merovin::report

#include "PdfReport.moc"
