// The calendar engine: Gregorian helpers, lunar conversion, solar terms and
// the Chinese date texts for 1901-2050. Pure functions without state.
#pragma once

#include "calendar_engine/date_texts.h"
#include "calendar_engine/gregorian.h"
#include "calendar_engine/lunar_calendar.h"
#include "calendar_engine/solar_terms.h"
