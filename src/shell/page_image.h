#pragma once
// Pictures of the screen's size that are drawn whole at once (the maze view's
// back buffer, the overview map), in memory that the first drawing faults in
// by huge pages rather than by 4 KB ones (see world/page_memory.h).
#include <QImage>

namespace trels {

// An RGB32 image of that size, its pages already supplied for writing; null
// when there is no memory for it. Its pixels are undefined until drawn.
QImage NewPageImage(QSize size);

} // namespace trels
