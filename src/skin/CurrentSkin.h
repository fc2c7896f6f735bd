#pragma once

#include "skin/core/Skin.h"

class TMainForm;

// The skin the mock-up shows, as a value: what a save writes.
TSkin currentSkin(const TMainForm& form);
