#pragma once

// Every OpenGL use in the host goes through libepoxy, which must come before any other GL header.
#include <epoxy/gl.h>
