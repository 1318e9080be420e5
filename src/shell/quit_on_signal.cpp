#include "shell/quit_on_signal.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace trels {

namespace {

int SignalPipe[2] = {-1, -1};
bool bTerminationRequested = false;

void OnSignal(int) {
    // Only async-signal-safe work here: the event loop does the rest.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(SignalPipe[0], &byte, 1);
}

} // namespace

void CloseWindowsOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(SignalPipe[1], &byte, 1);
        bTerminationRequested = true;
        QApplication::closeAllWindows();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void SaveWhenEndedFromInside(void (*save)()) {
    static void (*Save)() = nullptr;
    Save = save;
    // Handlers registered with atexit run before the statics made earlier
    // are destroyed, so the settings store and the widgets are whole here.
    std::atexit([] {
        if (Save) Save();
    });
}

bool TerminationRequested() {
    return bTerminationRequested;
}

} // namespace trels
