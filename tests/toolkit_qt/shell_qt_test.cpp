/*
 * Checks which addresses may leave the program for the desktop, and that the shell object passes
 * on just those. A table of strings goes straight through isShellAddress; the QtShell tests then
 * call open() while a Handlers object is registered with QDesktopServices, so that an accepted
 * address lands in its urls list as a QUrl. That registration holds for the whole process, so
 * Handlers has to exist before the first open(). The moc include at the end is there because a
 * Q_OBJECT class is declared in a .cpp.
 */
#include "toolkit/qt/shell_qt.h"

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace glazolad {
namespace {

TEST(IsShellAddress, OpensOnlyWebAndMailAddresses) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://example.org/glazolad/", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/Путь?a=1#b", true},
        {"http://user@example.org:8080/", true},
        {"https://глазолад.example/", true},
        {"mailto:errors@example.org", true},
        {"MailTo:errors@example.org?subject=Глазолад", true},
        {"", false},
        {"example.org", false},
        {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},
        {"FILE:///home/user/.bashrc", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"smb://host/share", false},
        {"steam://run/1", false},
        {"https:", false},
        {"https://", false},
        {"https:///path", false},
        {"https:example.org", false},
        {"http://user@/", false},
        {"http://:80/", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"https://example.org/a b", false},
        {" https://example.org/", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\t", false},
        {"mailto:a@example.org\r\nBcc: b@example.org", false},
        {"https://example.org/\x7f", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isShellAddress(c.address), c.opened) << '"' << c.address << '"';
    }
}

TEST(IsShellAddress, RefusesAnEmbeddedNulCharacter) {
    using namespace std::string_literals;
    // The s suffix keeps the full length, so the part after \0 reaches the check; a plain literal
    // would end at the NUL and read as an acceptable address.
    EXPECT_FALSE(isShellAddress("https://example.org/\0file:///etc/passwd"s));
}

// Stands in for the desktop's handlers: every address Qt would open for these
// schemes comes here instead of to a browser or a mail program.
class Handlers : public QObject {
    Q_OBJECT
public:
    static constexpr const char* schemes[] = {"http", "https", "mailto",    "file",
                                              "ftp",  "smb",   "javascript"};
    QList<QUrl> urls;

    Handlers() {
        for (const char* scheme : schemes) {
            // Qt calls the handler by its name through the meta-object, so take must stay a slot
            // with this spelling.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
        }
    }
    // Without this, Qt's process-wide table would still name this object after its end.
    ~Handlers() override {
        for (const char* scheme : schemes) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }

public slots:
    void take(const QUrl& url) { urls.append(url); }
};

TEST(QtShell, HandsWebAndMailAddressesToTheDesktop) {
    Handlers handlers;
    QtShell shell;
    shell.open("https://example.org/glazolad/");
    shell.open("mailto:ошибки@example.org");
    shell.open("HTTP://Example.org/Справка");
    ASSERT_EQ(handlers.urls.size(), 3);
    EXPECT_EQ(handlers.urls[0], QUrl(QStringLiteral("https://example.org/glazolad/")));
    EXPECT_EQ(handlers.urls[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(handlers.urls[1].path(), QStringLiteral("ошибки@example.org"));
    // QUrl lower-cases the scheme and the host but leaves the path as written.
    EXPECT_EQ(handlers.urls[2].scheme(), QStringLiteral("http"));
    EXPECT_EQ(handlers.urls[2].host(), QStringLiteral("example.org"));
    EXPECT_EQ(handlers.urls[2].path(), QStringLiteral("/Справка"));
}

TEST(QtShell, DropsEverythingElse) {
    Handlers handlers;
    QtShell shell;
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/",
                                "smb://host/share", "https://example.org/a b", "mailto:",
                                // we accept it, Qt finds it malformed
                                "http://[::1/"}) {
        shell.open(address);
    }
    // The message is evaluated only when the check fails, so first() is not called on an empty
    // list.
    EXPECT_TRUE(handlers.urls.isEmpty()) << handlers.urls.first().toString().toStdString();
}

} // namespace
} // namespace glazolad

#include "shell_qt_test.moc"
