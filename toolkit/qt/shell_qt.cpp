#include "toolkit/qt/shell_qt.h"

#include <QDesktopServices>
#include <QUrl>

namespace glazolad {

void QtShell::open(const std::string& address) {
    if (!isShellAddress(address)) {
        return;
    }
    const QUrl url(QString::fromStdString(address));
    // Qt's reading of the address must agree with ours, or a handler could be
    // given a scheme other than the one checked.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto"))) {
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace glazolad
