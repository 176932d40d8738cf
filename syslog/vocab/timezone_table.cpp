// The appliance's 90 named time zones, constant data in row order.
#include "zr_syslog_timezone.h"

extern "C" {

// Exported through its declaration in the public header.
// The values are the system's own vocabulary and stay as they are, including the
// rows whose offset and displayed hour differ and the database names as written.
constexpr zr_zone_info_t g_zone_info[ZR_ZONE_COUNT] = {
    {0, -43200, "dateline", "(GMT-12:00)Dateline Standard Time", "International Date Line West", "dateline", "Etc/GMT+12"},
    {1, -39600, "samoa", "(GMT-11:00)Samoa Island", "Samoa Island", "Samoa", "Pacific/Pago_Pago"},
    {2, -39600, "midway", "(GMT-11:00)Midway Island", "Midway Island", "Midway", "Pacific/Midway"},
    {3, -39600, "gmt-11", "(GMT-11:00)GMT-11", "GMT-11", "GMT-11", "Etc/GMT+11"},
    {4, -36000, "hawaii", "(GMT-10:00)Hawaii", "Hawaii", "Hawaii", "Pacific/Honolulu"},
    {5, -28800, "alaska", "(GMT-09:00)Alaska", "Alaska", "Alaska", "America/Anchorage"},
    {6, -25200, "us-pacific", "(GMT-08:00)Pacific Time(US and Canada)", "Pacific Time (US and Canada); Tijuana", "US-Pacific", "America/Los_Angeles"},
    {7, -25200, "baja-california", "(GMT-08:00)Baja California", "Baja California", "Baja-California", "America/Tijuana"},
    {8, -25200, "us-mountain", "(GMT-07:00)Mountain Time(US and Canada)", "Mountain Time (US and Canada)", "US-Mountain", "America/Denver"},
    {9, -25200, "chihuahua", "(GMT-07:00)Chihuahua, La Paz, Mazatlan", "Chihuahua,La Paz,Mazatlan", "Chihuahua", "America/Chihuahua"},
    {10, -25200, "arizona", "(GMT-07:00)Arizona", "Arizona", "Arizona", "America/Phoenix"},
    {11, -21600, "us-central", "(GMT-06:00)Central Time(US and Canada)", "Central Time (US and Canada)", "US-Central", "America/Chicago"},
    {12, -21600, "ca-central", "(GMT-06:00)Saskatchewan", "Saskatchewan", "CA-Central", "America/Regina"},
    {13, -21600, "mexico", "(GMT-06:00)Guadalajara, Mexico City, Monterrey", "Guadalajara,Mexico City,Monterrey", "Mexico", "America/Mexico_City"},
    {14, -21600, "central-america", "(GMT-06:00)Central America Standard Time", "Central America", "Central-America", "America/Costa_Rica"},
    {15, -18000, "us-eastern", "(GMT-05:00)Eastern Time(US and Canada)", "Eastern Time(US and Canada)", "US-Eastern", "America/New_York"},
    {16, -18000, "indiana-east", "(GMT-05:00)Indiana(East)", "Indiana(East)", "Indiana-East", "America/Indiana/Indianapolis"},
    {17, -18000, "sa-pacific", "(GMT-05:00)Bogota, Lima, Quito", "Bogota,Lima,Quito", "SA-Pacific", "America/Bogota"},
    {18, -14400, "atlantic", "(GMT-04:00)Atlantic Time(Canada)", "Atlantic Time(Canada)", "Atlantic", "America/Halifax"},
    {19, -14400, "sa-western", "(GMT-04:30)Caracas", "Caracas", "SA-Western", "America/Caracas"},
    {20, -14400, "georgetown", "(GMT-04:00)Georgetown", "Georgetown", "Georgetown", "America/Guyana"},
    {21, -14400, "santiago", "(GMT-04:00)Santiago", "Santiago", "Santiago", "America/Santiago"},
    {22, -12600, "newfoundland", "(GMT-03:30)Newfoundland", "Newfoundland", "Newfoundland", "America/St_Johns"},
    {23, -10800, "east-southamerica", "(GMT-03:00)E. South America Standard Time", "Brasilia", "East-SouthAmerica", "America/Sao_Paulo"},
    {24, -10800, "sa-eastern", "(GMT-03:00)Buenos Aires", "Buenos Aires", "SA-Eastern", "America/Argentina/Buenos_Aires"},
    {25, -10800, "greenland", "(GMT-03:00)Greenland Standard Time", "Greenland", "Greenland", "America/Godthab"},
    {26, -10800, "montevideo", "(GMT-03:00)Montevideo Standard Time", "Montevideo", "Montevideo", "America/Montevideo"},
    {27, -7200, "mid-atlantic", "(GMT-02:00)Mid-Atlantic Standard Time", "Mid-Atlantic", "Mid-Atlantic", "Atlantic/South_Georgia"},
    {28, -3600, "azores", "(GMT-01:00)Azores Standard Time", "Azores", "Azores", "Atlantic/Azores"},
    {29, -3600, "cape-verde-islands", "(GMT-01:00)Cape Verde Islands", "Cape Verde Islands", "Cape-Verde-Islands", "Atlantic/Cape_verde"},
    {30, 0, "greenwich", "(GMT)Dublin, Edinburgh, Lisbon, London", "Dublin,Edinburgh,Lisbon,London", "Greenwich", "Europe/London"},
    {31, 0, "gmt", "(GMT)GMT Standard Time", "GMT", "GMT", "Etc/GMT"},
    {32, 0, "casablanca", "(GMT)Casablanca, Monrovia", "Casablanca,Monrovia", "Casablanca", "Africa/Casablanca"},
    {33, 3600, "central-europe", "(GMT+01:00)Belgrade, Bratislava, Budapest, Ljubljana, Prague", "Belgrade,Bratislava,Budapest,Ljubljana,Prague", "Central-Europe", "Europe/Belgrade"},
    {34, 3600, "central-european", "(GMT+01:00)Sarajevo, Skopje, Warsaw, Zagreb", "Sarajevo,Skopje,Warsaw,Zagreb", "Central-European", "Europe/Sarajevo"},
    {35, 3600, "romance", "(GMT+01:00)Brussels, Copenhagen, Madrid, Paris", "Brussels,Copenhagen,Madrid,Paris", "Romance", "Europe/Brussels"},
    {36, 3600, "west-europe", "(GMT+01:00)Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", "Amsterdam,Berlin,Bern,Rome,Stockholm,Vienna", "West-Europe", "Europe/Amsterdam"},
    {37, 3600, "west-central-africa", "(GMT+01:00)W. Central Africa Standard Time", "West Central Africa", "West-Central-Africa", "Africa/Brazzaville"},
    {38, 7200, "east-europe", "(GMT+02:00)E. Europe Standard Time", "Bucharest", "East-Europe", "Europe/Bucharest"},
    {39, 7200, "egypt", "(GMT+02:00)Egypt Standard Time", "Cairo", "Egypt", "Africa/Cairo"},
    {40, 7200, "fle", "(GMT+02:00)Helsinki, Kyiv, Riga, Sofia, Tallinn, Vilnius", "Helsinki,Kyiv,Riga,Sofia,Tallinn,Vilnius", "Fle", "Europe/Helsinki"},
    {41, 7200, "gtb", "(GMT+02:00)Athens, Minsk, Sofija", "Athens,Minsk,Sofija", "GTB", "Europe/Athens"},
    {42, 7200, "israel", "(GMT+02:00)Jerusalem", "Jerusalem", "Israel", "Asia/Jerusalem"},
    {43, 7200, "istanbul", "(GMT+02:00)Istanbul", "Istanbul", "Istanbul", "Europe/Athens"},
    {44, 7200, "south-africa", "(GMT+02:00)Harare, Pretoria", "Harare,Pretoria", "South-Africa", "Africa/Harare"},
    {45, 14400, "russia", "(GMT+04:00)Moscow, St. Petersburg, Volgograd", "Moscow,St. Petersburg,Volgograd", "Russia", "Europe/Moscow"},
    {46, 10800, "arab", "(GMT+03:00)Kuwait, Riyadh", "Kuwait,Riyadh", "Arab", "Asia/Kuwait"},
    {47, 10800, "east-africa", "(GMT+03:00)Nairobi", "Nairobi", "East-Africa", "Africa/Nairobi"},
    {48, 10800, "arabic", "(GMT+03:00)Baghdad", "Baghdad", "Arabic", "Asia/Baghdad"},
    {49, 12600, "iran", "(GMT+03:30)Tehran", "Tehran", "Iran", "Asia/Tehran"},
    {50, 14400, "arabian", "(GMT+04:00)Abu Dhabi, Muscat", "Abu Dhabi,Muscat", "Arabian", "Asia/Muscat"},
    {51, 14400, "yerevan", "(GMT+04:00)Yerevan", "Yerevan", "Yerevan", "Asia/Yerevan"},
    {52, 14400, "baku", "(GMT+04:00)Baku", "Baku", "Baku", "Asia/Baku"},
    {53, 14400, "tbilisi", "(GMT+04:00)Tbilisi", "Tbilisi", "Tbilisi", "Asia/Tbilisi"},
    {54, 14400, "dubai", "(GMT+04:00)Dubai", "Dubai", "Dubai", "Asia/Dubai"},
    {55, 16200, "afghan", "(GMT+04:30)Kabul", "Kabul", "Afghan", "Asia/Kabul"},
    {56, 18000, "tashkent", "(GMT+05:00)Tashkent", "tashkent", "Tashkent", "Asia/Tashkent"},
    {57, 18000, "west-asia", "(GMT+05:00)Islamabad, Karachi", "Islamabad,Karachi", "West-Asia", "Asia/Karachi"},
    {58, 19800, "india", "(GMT+05:30)Chennai, Kolkata, Mumbai, New Delhi", "Chennai,Kolkata,Mumbai,New Delhi", "India", "Asia/Kolkata"},
    {59, 19800, "sri-lanka", "(GMT+05:30)Sri Jayawardenepura", "Sri Jayawardenepura", "Sri-Lanka", "Asia/Colombo"},
    {60, 20700, "nepal", "(GMT+05:45)Kathmandu", "Kathmandu", "Nepal", "Asia/Kathmandu"},
    {61, 21600, "yekaterinburg", "(GMT+06:00)Yekaterinburg", "Yekaterinburg", "Yekaterinburg", "Asia/Yekaterinburg"},
    {62, 21600, "astana", "(GMT+06:00)Astana", "Astana", "Astana", "Asia/Almaty"},
    {63, 21600, "dhaka", "(GMT+06:00)Dhaka", "Dhaka", "Dhaka", "Asia/Dhaka"},
    {64, 21600, "northcentral-asia", "(GMT+06:00)Almaty", "Almaty", "Northcentral-Asia", "Asia/Almaty"},
    {65, 23400, "myanmar", "(GMT+06:30)Rangoon", "Rangoon", "Myanmar", "Asia/Rangoon"},
    {66, 25200, "southeast-asia", "(GMT+07:00)Bangkok, Hanoi, Jakarta, Novosibirsk", "Bangkok,Hanoi,Jakarta,Novosibirsk", "Southeast-Asia", "Asia/Bangkok"},
    {67, 25200, "north-asia", "(GMT+08:00)Krasnoyarsk", "Krasnoyarsk", "North-Asia", "Asia/Krasnoyarsk"},
    {68, 28800, "china", "(GMT+08:00)Beijing, Chongqing, HongKong, Urumqi", "Beijing,Chongqing,HongKong,Urumqi", "China", "Asia/Chongqing"},
    {69, 28800, "singapore", "(GMT+08:00)Kuala Lumpur, Singapore", "Kuala Lumpur,Singapore", "Singapore", "Asia/Singapore"},
    {70, 28800, "taipei", "(GMT+08:00)Taipei", "Taipei", "Taipei", "Asia/Taipei"},
    {71, 28800, "west-australia", "(GMT+08:00)Perth", "Perth", "West-Australia", "Australia/Perth"},
    {72, 28800, "north-asia-east", "(GMT+08:00)Ulaan Bataar", "Ulaan Bataar", "North-Asia-East", "Asia/Ulaanbaatar"},
    {73, 32400, "korea", "(GMT+09:00)Seoul", "Seoul", "Korea", "Asia/Seoul"},
    {74, 32400, "tokyo", "(GMT+09:00)Irkutsk, Osaka, Sapporo, Tokyo", "Irkutsk,Osaka,Sapporo,Tokyo", "Tokyo", "Asia/Tokyo"},
    {75, 34200, "darwin", "(GMT+09:30)Darwin", "Darwin", "Darwin", "Australia/Darwin"},
    {76, 34200, "adelaide", "(GMT+09:30)Adelaide", "Adelaide", "Adelaide", "Australia/Adelaide"},
    {77, 36000, "yakutsk", "(GMT+10:00)Yakutsk", "Yakutsk", "Yakutsk", "Asia/Yakutsk"},
    {78, 36000, "aus", "(GMT+10:00)Canberra, Melbourne, Sydney", "Canberra,Melbourne,Sydney", "Aus", "Australia/Sydney"},
    {79, 36000, "brisbane", "(GMT+10:00)Brisbane", "Brisbane", "Brisbane", "Australia/Brisbane"},
    {80, 36000, "hobart", "(GMT+10:00)Hobart", "Hobart", "Hobart", "Australia/Hobart"},
    {81, 36000, "west-pacific", "(GMT+10:00)Guam, Port Moresby", "Guam,Port Moresby", "West-Pacific", "Pacific/Guam"},
    {82, 39600, "vladivostok", "(GMT+11:00)Vladivostok", "Vladivostok", "Vladivostok", "Asia/Vladivostok"},
    {83, 39600, "central-pacific", "(GMT+11:00)Solomon Islands, New Caledonia", "Solomon Islands,New Caledonia", "Central-Pacific", "Pacific/Guadalcanal"},
    {84, 43200, "magadan", "(GMT+12:00)Magadan", "Magadan", "Magadan", "Asia/Magadan"},
    {85, 43200, "fiji", "(GMT+12:00)Fiji Islands, Kamchatka, Marshall Islands", "Fiji Islands,Kamchatka,Marshall Islands", "Fiji", "Pacific/Fiji"},
    {86, 43200, "new-zealand", "(GMT+12:00)Auckland, Wellington", "Auckland,Wellington", "New-Zealand", "Pacific/Auckland"},
    {87, 43200, "gmt+12", "(GMT+12:00)GMT+12", "GMT+12", "GMT+12", "Etc/GMT-12"},
    {88, 46800, "tonga", "(GMT+13:00)Nuku'alofa", "Nuku'alofa", "Tonga", "Pacific/Tongatapu"},
    {89, 50400, "kiritimati", "(GMT+14:00)Kiritimati", "Kiritimati", "Kiritimati", "Pacific/Kiritimati"},
};

}  // extern "C"

namespace {

// Checks while compiling that each row's zone_index equals its position, so that a zone number can
// serve directly as an array index and a position as a zone number. Only the numbering is
// compared; offsets, keys and display names are not examined. It can run at compile time because
// the table itself is constexpr, so changing that would break the assertion below.
constexpr bool rows_are_numbered_in_order()
{
    // The loop runs to the declared size, not to the number of rows written. If rows were missing
    // at the end, the language would fill them with zeros, and their zone_index of 0 would not
    // match a later position.
    for (uint32_t i = 0; i < ZR_ZONE_COUNT; ++i) {
        // A row inserted, removed or swapped without renumbering is caught at the first position
        // that differs. If the row numbered 31 were deleted, position 31 would hold the row
        // numbered 32 and the check would give false there.
        if (g_zone_info[i].zone_index != i) return false;
    }
    // Reached only when each position has matched, which also rules out duplicate and skipped
    // numbers.
    return true;
}
// Turns a wrong row order into a build error, with no cost when the program runs. Anyone adding a
// zone has to raise ZR_ZONE_COUNT and renumber the rows behind the new one before the file
// compiles again; appending at the end leaves the existing numbers as they are.
static_assert(rows_are_numbered_in_order());

}  // namespace
