#include "racing/track/TrackGate.h"
