#include "calendar_engine/festivals.h"

#include "calendar_engine/gregorian.h"
#include "calendar_engine/lunar_calendar.h"

// clang-format off
const char* const FestivalNames[kFestivalCount + 1] = {
    "",
    "\xB4\xBA\xBD\xDA",          // 春节
    "\xD4\xAA\xCF\xFC\xBD\xDA",  // 元宵节
    "\xC1\xFA\xCC\xA7\xCD\xB7",  // 龙抬头
    "\xC7\xE5\xC3\xF7",          // 清明
    "\xB6\xCB\xCE\xE7\xBD\xDA",  // 端午节
    "\xC6\xDF\xCF\xA6",          // 七夕
    "\xD6\xD0\xD4\xAA\xBD\xDA",  // 中元节
    "\xD6\xD0\xC7\xEF\xBD\xDA",  // 中秋节
    "\xD6\xD8\xD1\xF4\xBD\xDA",  // 重阳节
    "\xB6\xAC\xD6\xC1",          // 冬至
    "\xC0\xB0\xB0\xCB\xBD\xDA",  // 腊八节
    "\xD0\xA1\xC4\xEA",          // 小年
    "\xB3\xFD\xCF\xA6",          // 除夕
};

const char* const FestivalNamesUtf8[kFestivalCount + 1] = {
    "", "春节", "元宵节", "龙抬头", "清明", "端午节", "七夕", "中元节", "中秋节", "重阳节", "冬至", "腊八节", "小年", "除夕",
};
// clang-format on

namespace {

constexpr std::uint16_t kQingmingTerm = 7;
constexpr std::uint16_t kWinterSolsticeTerm = 24;

// The festivals on fixed days of the ordinary lunar months.
std::uint16_t LunarDayFestival(std::uint16_t month, std::uint16_t day) {
  switch (month * 100 + day) {
    case 101: return kSpringFestival;
    case 115: return kLanternFestival;
    case 202: return kDragonHeadRaising;
    case 505: return kDragonBoat;
    case 707: return kQixi;
    case 715: return kGhostFestival;
    case 815: return kMidAutumn;
    case 909: return kDoubleNinth;
    case 1208: return kLabaFestival;
    case 1223: return kLittleNewYear;
    default: return kNoFestival;
  }
}

}  // namespace

std::uint16_t GetFestival(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  if (!IsSupportedDate(year, month, day)) return kNoFestival;
  std::uint16_t ly, lm, ld;
  bool leap = false;
  const std::uint16_t term = SolarToLunarEx(year, month, day, &ly, &lm, &ld, &leap);
  if (!leap) {
    const std::uint16_t festival = LunarDayFestival(lm, ld);
    if (festival != kNoFestival) return festival;
  }
  // The eve is the day before 正月初一, whether the year ends on a 29th or a
  // 30th (or in a leap twelfth month, should a year have one).
  if (ld >= 29) {
    std::uint16_t ny, nm, nd;
    bool nextLeap = false;
    LunarFromDayIndexEx(&ny, &nm, &nd, &nextLeap, DaysBetween(year, month, day, 1901, 1, 1) + 1);
    if (nm == 1 && nd == 1 && !nextLeap) return kNewYearsEve;
  }
  if (term == kQingmingTerm) return kQingming;
  if (term == kWinterSolsticeTerm) return kWinterSolstice;
  return kNoFestival;
}

std::uint16_t GetFestivalSolarTerm(std::uint16_t festival) {
  if (festival == kQingming) return kQingmingTerm;
  if (festival == kWinterSolstice) return kWinterSolsticeTerm;
  return 0;
}
