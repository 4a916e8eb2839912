#pragma once
// The one place the GL headers come in; only engine/render/gl includes this.
#include <GLES3/gl3.h>
