// What the fake output dialogs of the run tests share: closing as the real dialog does.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include "output/RunView.h"

// Queues the dialog's finishing step, as its timer does: once the end of the run has been
// handled, the run's FinishRun (when `commands` is set by then) and then the close, counted in
// `closed`. Both must outlive the queued call.
inline void CloseAfterFinishing(TRunCommands* const& commands, int& closed) {
    QMetaObject::invokeMethod(
        qApp,
        [&commands, &closed] {
            if (commands != nullptr) {
                commands->FinishRun();
            }
            ++closed;
        },
        Qt::QueuedConnection);
}
