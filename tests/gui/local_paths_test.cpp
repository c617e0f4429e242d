// Paths from the file dialog and from drops reach the core as the bytes that
// name the file, also when those bytes are not UTF-8.
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <optional>
#include <string>

#include "GuiTest.h"
#include "ui/LocalPaths.h"

namespace merovin::test {
namespace {

// Drop data that hands out its URLs only as a list of URLs, as some
// platforms' drops do.
class UrlsOnly : public QMimeData {
 public:
  explicit UrlsOnly(QList<QUrl> urls) : urls_(std::move(urls)) {}
  bool hasFormat(const QString& mimeType) const override { return mimeType == QStringLiteral("text/uri-list"); }
  QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (mimeType != QStringLiteral("text/uri-list") || type.id() != QMetaType::QVariantList) return {};
    QVariantList list;
    for (const QUrl& url : urls_) list.push_back(url);
    return list;
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

class LocalPathsTest : public QObject {
  Q_OBJECT
 private slots:
  void TheFirstLocalFileOfAUriListAsBytes() {
    struct Case {
      const char* uriList;
      std::optional<std::string> path;
    };
    const Case cases[] = {
        {"file:///tmp/caf%FF/Database.scm\r\n", "/tmp/caf\xff/Database.scm"},
        // Comments and URLs of no local file are passed over; the first file
        // counts.
        {"# from a file manager\r\nhttp://example.com/a.scm\r\nfile:///a%20b/%C3%A4.scm\r\nfile:///b.scm\r\n",
         "/a b/\xc3\xa4.scm"},
        {"file:///x%25y%FE.bdt", "/x%y\xfe.bdt"},  // an escaped "%" stays a "%"
        {"file:///no/final/line/end.bdx", "/no/final/line/end.bdx"},
        {"http://example.com/a.scm\r\n", std::nullopt},
        {"# nothing but a comment\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
      QMimeData data;
      data.setData(QStringLiteral("text/uri-list"), QByteArray(c.uriList));
      QCOMPARE(ui::FirstDroppedFile(data), c.path);
    }
  }

  void WithoutUriListTextTheUrlsCount() {
    const UrlsOnly data({QUrl(QStringLiteral("https://example.com/")), QUrl::fromLocalFile(QStringLiteral("/r/\u00e4.lbk"))});
    QCOMPARE(ui::FirstDroppedFile(data), std::optional<std::string>("/r/\xc3\xa4.lbk"));
    QCOMPARE(ui::FirstDroppedFile(QMimeData()), std::nullopt);
  }

  void LocalPathEncodesTextAsQtOpensIt() {
    QCOMPARE(ui::LocalPath(QStringLiteral("/rec/\u00e4/Database.scm")), std::string("/rec/\xc3\xa4/Database.scm"));
  }
};

MEROVIN_GUI_TEST(LocalPathsTest);

}  // namespace merovin::test

#include "local_paths_test.moc"
