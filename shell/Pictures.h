#pragma once

#include "framework/Picture.h"

#include <QImage>
#include <functional>

// The application's pictures, each loaded once by resource id and shared afterwards. An accessor
// whose picture is missing returns nullptr and asks the resource data again on the next call;
// help_16, whose transparency it sets, fails with NilObjectException instead. Without any
// resource data every accessor fails with NilObjectException.
PicturePtr exp_16();
PicturePtr help_16();
PicturePtr about_16();
PicturePtr picts_16();
PicturePtr offButton();
PicturePtr onButton();
PicturePtr maskButton();

namespace Pictures {

// Where the accessors look pictures up: the image with the given resource id, or a null image
// when the resource data has none; throws NilObjectException when there is no resource data.
// The application's own reads the compiled-in resources; tests put another in its place.
using ResourceData = std::function<QImage(int resourceId)>;
ResourceData& Resources();

}  // namespace Pictures
