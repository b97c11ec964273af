#include "toolkit/qt/single_instance_qt.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace glazolad {

void watchInstanceChannel(InstanceServer& server, QObject* owner, InstanceServer::Handler handler) {
    if (!server.listening()) {
        return;
    }
    auto shared = std::make_shared<InstanceServer::Handler>(std::move(handler));
    auto* listener =
        new QSocketNotifier(server.listeningDescriptor(), QSocketNotifier::Read, owner);
    QObject::connect(listener, &QSocketNotifier::activated, owner, [&server, owner, shared] {
        for (int fd : server.acceptClients()) {
            auto* client = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
            QObject::connect(client, &QSocketNotifier::activated, owner,
                             [&server, client, fd, shared] {
                                 // The handler may run an event loop of its own: this client
                                 // is not read again meanwhile.
                                 client->setEnabled(false);
                                 if (!server.readClient(fd, *shared)) {
                                     client->setEnabled(true);
                                 } else {
                                     // The descriptor is closed: never watch it again.
                                     client->deleteLater();
                                 }
                             });
        }
    });
}

} // namespace glazolad
