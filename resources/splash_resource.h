// The library's resources: identifiers and the splash template's fields,
// shared by the resource script and the code, and by the resource data the
// native build compiles (native_resources.cpp). Plain #defines, because the
// resource compiler reads them too.
#pragma once

// The splash window's dialog template (resource type DIALOG).
#define IDD_SPLASH 209

// Its language: English (United States), language identifier 1033.
#define SPLASH_LANGUAGE_PRIMARY 0x09
#define SPLASH_LANGUAGE_SUB 0x01

// A popup with a thin border (WS_POPUP | WS_BORDER), hidden until the dialog
// procedure has sized and centred it: no WS_VISIBLE, no caption, no DS_
// flags, so no font record follows the title.
#define SPLASH_DIALOG_STYLE 0x80800000
// Position and size in dialog units: a placeholder that does not last.
#define SPLASH_DIALOG_X 0
#define SPLASH_DIALOG_Y 0
#define SPLASH_DIALOG_CX 320
#define SPLASH_DIALOG_CY 218
