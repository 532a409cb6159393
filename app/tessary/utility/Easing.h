#pragma once
// The library's easing equations on 64-bit reals: t = time, d = duration,
// b = start value, c = change in value. The type names the equation; `option` is the
// overshoot of "back" and is ignored by every other type.
#include <string>

class Easing {
public:
    static constexpr const char* VERSION = "1.1.0";

    static constexpr const char* EASE_IN = "ease_in";
    static constexpr const char* EASE_OUT = "ease_out";
    static constexpr const char* EASE_IN_OUT = "ease_in_out";
    static constexpr const char* LINEAR = "linear";
    static constexpr const char* QUADRATIC = "quadratic";
    static constexpr const char* CUBIC = "cubic";
    static constexpr const char* QUARTIC = "quartic";
    static constexpr const char* QUINTIC = "quintic";
    static constexpr const char* SINUSOIDAL = "sinusoidal";
    static constexpr const char* EXPONENTIAL = "exponential";
    static constexpr const char* CIRCULAR = "circular";
    static constexpr const char* BOUNCE = "bounce";
    static constexpr const char* BACK = "back";
    static constexpr const char* ELASTIC = "elastic";
    static constexpr const char* FLASH = "flash";

    static constexpr double DEFAULT_OVERSHOOT = 1.70158;

    // Throw std::invalid_argument("未実装のイージングタイプ => " + type) for "elastic",
    // "flash" and any name not listed above.
    static double easeIn(double t, double d, double b, double c, const std::string& type = QUADRATIC,
                         double option = DEFAULT_OVERSHOOT);
    static double easeOut(double t, double d, double b, double c, const std::string& type = QUADRATIC,
                          double option = DEFAULT_OVERSHOOT);
    static double easeInOut(double t, double d, double b, double c, const std::string& type = QUADRATIC,
                            double option = DEFAULT_OVERSHOOT);
};
