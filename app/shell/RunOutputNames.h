// Output names within one run: two videos of the same name from different folders would both be
// given the same free name in a shared output folder, and the second would overwrite the first.
// Main thread (looks at the file system).
#pragma once

#include <QSet>
#include <QString>

// `name` when no earlier task of the run writes it; otherwise the next "_(new_n)" name that is
// neither on disk nor claimed.
QString UnclaimedOutputName(const QString& name, const QSet<QString>& claimed);
