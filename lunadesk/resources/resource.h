// Resource identifiers of Lunadesk's embedded bitmaps.
//
// The lunar label pictures of the month view: day d uses IDB_LUNARDAY1 + d - 1,
// lunar month m uses IDB_LUNARMONTH1 + m - 1. The pictures come from
// make_labels.py (lunar_day_NN.bmp, lunar_month_NN.bmp).
#pragma once

#define IDB_LUNARDAY1      191
#define IDB_LUNARDAY2      192
#define IDB_LUNARDAY3      193
#define IDB_LUNARDAY4      194
#define IDB_LUNARDAY5      195
#define IDB_LUNARDAY6      196
#define IDB_LUNARDAY7      197
#define IDB_LUNARDAY8      198
#define IDB_LUNARDAY9      199
#define IDB_LUNARDAY10     200
#define IDB_LUNARDAY11     201
#define IDB_LUNARDAY12     202
#define IDB_LUNARDAY13     203
#define IDB_LUNARDAY14     204
#define IDB_LUNARDAY15     205
#define IDB_LUNARDAY16     206
#define IDB_LUNARDAY17     207
#define IDB_LUNARDAY18     208
#define IDB_LUNARDAY19     209
#define IDB_LUNARDAY20     210
#define IDB_LUNARDAY21     211
#define IDB_LUNARDAY22     212
#define IDB_LUNARDAY23     213
#define IDB_LUNARDAY24     214
#define IDB_LUNARDAY25     215
#define IDB_LUNARDAY26     216
#define IDB_LUNARDAY27     217
#define IDB_LUNARDAY28     218
#define IDB_LUNARDAY29     219
#define IDB_LUNARDAY30     220

#define IDB_LUNARMONTH1    221
#define IDB_LUNARMONTH2    222
#define IDB_LUNARMONTH3    223
#define IDB_LUNARMONTH4    224
#define IDB_LUNARMONTH5    225
#define IDB_LUNARMONTH6    226
#define IDB_LUNARMONTH7    227
#define IDB_LUNARMONTH8    228
#define IDB_LUNARMONTH9    229
#define IDB_LUNARMONTH10   230
#define IDB_LUNARMONTH11   231
#define IDB_LUNARMONTH12   232

// The first and last label identifier, loaded in this order.
#define IDB_LUNARLABEL_FIRST IDB_LUNARDAY1
#define IDB_LUNARLABEL_LAST IDB_LUNARMONTH12
