// The resources the program file carries, by number: its icon and picMain's picture. Read by
// the resource compiler as well as by the view, so it holds nothing but definitions.
#pragma once

#define FERRAVIN_ICON 1
#define FERRAVIN_PICTURE 2
