// Identifiers of the library's own resources, shared by the resource script
// and the code. A plain #define, because the resource compiler reads it too.
#pragma once

// The splash window's dialog template (resource type DIALOG).
#define IDD_SPLASH 209
