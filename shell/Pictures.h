#pragma once

#include "framework/Picture.h"

// The application's pictures, each loaded once by resource id and shared afterwards. An accessor
// whose picture is missing returns nullptr and tries again on the next call.
PicturePtr exp_16();
PicturePtr help_16();
PicturePtr about_16();
PicturePtr picts_16();
PicturePtr offButton();
PicturePtr onButton();
PicturePtr maskButton();
