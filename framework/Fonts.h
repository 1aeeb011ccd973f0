#pragma once

#include <QFont>
#include <QString>

// Fonts as the windows' designs name them.
namespace Fonts {

// A font by family and size, the size in the design's 72-dpi points: the same number of
// pixels, so that texts keep the proportions of the layouts they were drawn for.
QFont Designed(const QString& family, int size);

}  // namespace Fonts
