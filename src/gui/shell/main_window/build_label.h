#pragma once

// The build label of the main window's caption: the project version and the
// git commit the program was built from.
const char* BuildLabel();
