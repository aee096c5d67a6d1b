/*
 * Computes first-order and biquad coefficient sets for the filter types of PrototypeFilterType,
 * always written as five doubles through the shared write helper. prototype() uses bilinear
 * formulas built from the sine and cosine of a clamped design frequency. prewarped() sends the
 * first-order low-pass, low-pass, high-pass, high shelf and peak to designs in the anonymous
 * namespace, which fit the analog magnitude at chosen frequencies; every other type goes back to
 * prototype(). cascadeFirstOrder() multiplies two first-order results into one second-order set.
 * No function keeps state, and each one fills out[0] to out[4].
 */
#include "FilterDesign.h"

#include "MathConstants.h"

#include <algorithm>
#include <cmath>

namespace VNT::DSP
{
namespace
{
    constexpr double piSquared = 9.869604401089358;

    // The slot order interleaves the two orders, so a first-order section fills out[0..2] and can
    // be read as (b0, b1, a1) without touching the second-order slots.
    void write (double* out, double b0, double b1, double a1, double b2, double a2)
    {
        out[0] = b0;
        out[1] = b1;
        out[2] = a1;
        out[3] = b2;
        out[4] = a2;
    }

    // First-order low-pass whose Nyquist gain equals the analog one, so a corner above
    // Nyquist still gives a gently falling response instead of a notch.
    void lowPass1 (double* out, double fs, double fc, double gain)
    {
        const double ratio = fs / fc;
        // aw is the analog first-order magnitude at Nyquist, 1 / sqrt (1 + (fs / 2fc)^2). For fs =
        // 48000 and fc = 12000, ratio is 4 and aw = 2 / sqrt (20), about 0.447. The clamp keeps aw
        // below 1 for corners far above Nyquist, so 1 - ay2 below never reaches zero.
        const double aw = std::min (2.0 / std::sqrt (ratio * ratio + 4.0), 0.999999);
        const double ay = std::max (std::sqrt (aw), 0.7071067811865476);
        // ay2 is at least aw, and aw^2 < aw, so the square root of (ay2 - aw * aw) in k has a
        // non-negative argument.
        const double ay2 = ay * ay;
        const double t = std::tan (std::sqrt (1.0 - ay2) * 2.0 * pi * fc / ay / (2.0 * fs));
        const double k = std::sqrt ((ay2 - aw * aw) * (1.0 - ay2)) * t / (1.0 - ay2);
        const double a0 = 1.0 + k;
        // At z = 1 the numerator and the denominator both sum to 2k / a0, which gives a DC gain of
        // exactly gain. At z = -1 they give 2aw and 2, so the Nyquist gain is gain * aw.
        write (out, gain * (aw + k) / a0, gain * (k - aw) / a0, (k - 1.0) / a0, 0.0, 0.0);
    }

    // Analog second-order low-pass magnitude, normalised to 1 at DC.
    double lowPassMagnitude (double w, double wc, double q)
    {
        const double r = w / wc;
        const double re = 1.0 - r * r;
        const double im = r / q;
        return 1.0 / std::sqrt (re * re + im * im);
    }

    // Second-order low-pass: the poles are the analog ones mapped exactly (z = e^(sT)), the
    // zeros are chosen so that the magnitude equals the analog one at DC, at Nyquist and at
    // the corner (or at 0.9 of Nyquist for corners above it).
    void lowPass (double* out, double fs, double fc, double q, double gain)
    {
        const double wc = 2.0 * pi * fc;
        const double w0 = wc / fs;
        const double zeta = 0.5 / q;
        const double radius = std::exp (-zeta * w0);
        // For q >= 0.5 the poles are a conjugate pair at angle sqrt (1 - zeta^2) w0. For q < 0.5
        // they are two real poles, and cosh gives the same pole sum. At q = 0.5 both branches give
        // a double pole with a1 = -2 radius.
        const double a1 = zeta <= 1.0 ? -2.0 * radius * std::cos (std::sqrt (1.0 - zeta * zeta) * w0)
                                      : -2.0 * radius * std::cosh (std::sqrt (zeta * zeta - 1.0) * w0);
        const double a2 = radius * radius;

        // Squared magnitude of a biquad at w: (B0 p0 + B1 p1 + B2 p2) / (A0 p0 + A1 p1 + A2 p2)
        // with p1 = sin^2 (w/2), p0 = 1 - p1, p2 = 4 p0 p1.
        const double den0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
        const double den1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
        const double den2 = -4.0 * a2;

        // The third match frequency is the corner, or 0.9 pi radians per sample when the corner is
        // higher. Keeping wm above zero and below pi keeps p2 nonzero for the division in num2.
        const double wm = std::min (w0, 0.9 * pi);
        const double p1 = std::sin (0.5 * wm) * std::sin (0.5 * wm);
        const double p0 = 1.0 - p1;
        const double p2 = 4.0 * p0 * p1;

        const double atNyquist = lowPassMagnitude (pi * fs, wc, q);
        const double atMatch = lowPassMagnitude (wm * fs, wc, q);

        // num0 = den0 gives unit DC magnitude and num1 sets the Nyquist magnitude to atNyquist.
        // num2 is solved from the same weighted sum so that the magnitude at wm equals atMatch.
        const double num0 = den0;
        const double num1 = den1 * atNyquist * atNyquist;
        const double num2 = (atMatch * atMatch * (den0 * p0 + den1 * p1 + den2 * p2) - num0 * p0 - num1 * p1) / p2;

        // The numerator is recovered from its squared-magnitude terms. Since sqrt (num0) = b0 + b1
        // + b2 and sqrt (num1) = b0 - b1 + b2, sum is b0 + b2 and b1 is half the difference. Then
        // num2 = -4 b0 b2 makes b0 and b2 the roots of a quadratic, and a negative discriminant is
        // clamped to zero.
        const double sum = 0.5 * (std::sqrt (num0) + std::sqrt (num1));
        const double b1 = 0.5 * (std::sqrt (num0) - std::sqrt (num1));
        const double b0 = 0.5 * (sum + std::sqrt (std::max (sum * sum + num2, 0.0)));
        const double b2 = sum - b0;
        write (out, gain * b0, gain * b1, a1, gain * b2, a2);
    }

    // High-pass for low corners: matches the analog magnitude at the corner and at the square
    // root of the corner's angular frequency.
    void highPass (double* out, double fs, double fc, double q, double gain)
    {
        const double wc = 2.0 * pi * fc;
        // The design corner is held at 0.85 of the Nyquist angular frequency pi fs, so the
        // tangents below stay finite. The lambda still uses the true corner wc.
        const double w0 = std::min (wc, 0.85 * pi * fs);
        const double r = std::sqrt (w0);

        const auto magnitude = [wc, q] (double w)
        {
            const double re = 1.0 - (wc / w) * (wc / w);
            const double im = wc / (q * w);
            return 1.0 / std::sqrt (re * re + im * im);
        };

        // m1 and m2 are the analog high-pass magnitudes at the two match frequencies, and t1 and
        // t2 are their bilinear prewarped tangents.
        const double m1 = magnitude (w0);
        const double m2 = magnitude (r);
        const double t1 = std::tan (w0 / (2.0 * fs));
        const double t2 = std::tan (r / (2.0 * fs));
        const double m = m1 / m2 * t2;
        // qd is the Q of the bilinear section, derived from both matched magnitudes. The 1e-6
        // floor keeps the square root real.
        const double qd = t2 * std::sqrt (std::max (m * m - t1 * t1, 1e-6)) / (t1 * t1 - t2 * t2);
        // A bilinear high-pass with Q qd has magnitude qd at its prewarped corner t1, so the
        // numerator scale k makes that magnitude m1 * gain.
        const double k = m1 * gain / qd;
        // The numerator k (1 - 2 z^-1 + z^-2) puts a double zero at DC. At z = -1 the numerator
        // and denominator sums are 4k and 4, so the Nyquist gain is k / a0 times a0, that is k.
        const double a0 = t1 * t1 + t1 / qd + 1.0;
        write (out, k / a0, -2.0 * k / a0, 2.0 * (t1 * t1 - 1.0) / a0, k / a0, (t1 * t1 - t1 / qd + 1.0) / a0);
    }

    // High shelf with unit DC gain, the analog gain at Nyquist and the analog gain at the
    // (limited) corner, reached by a fixed number of alternating refinements of the two Qs.
    void highShelf (double* out, double fs, double fc, double q, double g)
    {
        const double wc = 2.0 * pi * fc;
        const double wN = pi * fs;
        // The design corner is limited to 0.7 of Nyquist. Below, w1 is the analog frequency whose
        // prewarped tangent is tn, which is w0 again. w is the frequency whose tangent is the
        // numerator's k.
        const double w0 = std::min (wc, 0.7 * wN);

        const auto magnitude = [wc, q, g] (double w)
        {
            const double r = w / wc;
            const double numRe = 1.0 - g * r * r;
            const double denRe = 1.0 - r * r;
            const double im = w / (q * wc);
            return std::sqrt ((numRe * numRe + g * im * im) / (denRe * denRe + im * im));
        };

        const double gN = magnitude (wN);
        const double tn = std::tan (w0 / (2.0 * fs));
        // k = tn / sqrt (gN) places the numerator corner. At z = 1 the numerator sum gN 4k^2 then
        // equals the denominator sum 4 tn^2, giving unit DC gain. At z = -1 the sums are 4 gN and
        // 4, giving gN.
        const double k = tn / std::sqrt (gN);
        const double w1 = 2.0 * fs * std::atan (tn);
        const double w = 2.0 * fs * std::atan (k);
        const double u = magnitude (w1);
        const double v = 1.0 / magnitude (w);
        const double inverse = 1.0 / gN;

        // Starting from q^2, each pass first fits the denominator Q to the corner gain u, then
        // fits the numerator side to 1 / v at w. After eight passes, qd and qn are taken from the
        // last value of r.
        double r = q * q;
        for (int i = 0; i < 8; ++i)
        {
            double t = std::sqrt (gN / r + (gN - 1.0) * (gN - 1.0));
            r = (u / t) * (u / t);
            t = std::sqrt (inverse / r + (inverse - 1.0) * (inverse - 1.0));
            r = (v / t) * (v / t);
        }
        const double qd = u / std::sqrt (gN / r + (gN - 1.0) * (gN - 1.0));
        const double qn = v / std::sqrt (inverse / (qd * qd) + (inverse - 1.0) * (inverse - 1.0));

        const double a0 = tn * tn + tn / qd + 1.0;
        write (out,
               gN * (k * k + k / qn + 1.0) / a0,
               2.0 * gN * (k * k - 1.0) / a0,
               2.0 * (tn * tn - 1.0) / a0,
               gN * (k * k - k / qn + 1.0) / a0,
               (tn * tn - tn / qd + 1.0) / a0);
    }

    // Peak (boost) or dip (cut) with unit DC gain, exactly `g` at the corner and the analog
    // Nyquist gain kept just inside the peak. A cut is the inverse of the boost by 1/g.
    void peak (double* out, double fs, double fc, double q, double g)
    {
        const double wc = 2.0 * pi * fc;
        // G is the boost depth. A cut by g is designed as the boost 1/g and inverted at the end,
        // so g = 0.5 builds a boost of 2. The floor keeps G above 1, so b - 1 and a12 - 1, which
        // are used as divisors below, stay nonzero.
        const double G = std::max (g >= 1.0 ? g : 1.0 / g, 1.000001);
        // The design corner is held below pi fs so that tn stays finite.
        const double w0 = std::min (wc, 3.1384510609362035 * fs);
        const double tn = std::tan (w0 / (2.0 * fs));

        const double q2 = q * q;
        const double G2 = G * G;
        const double spread = (w0 * w0 - wc * wc) * (w0 * w0 - wc * wc);
        // a1 is the analog peak magnitude at w0. spread is zero when the corner is not limited,
        // and then a1 = G.
        const double a1 = std::sqrt ((q2 * spread + G2 * wc * wc * w0 * w0) / (q2 * spread + wc * wc * w0 * w0));
        const double b = a1;

        const double c = 2.0 * b * q2 + G2 - b - 2.0 * q2;
        const double tw = std::tan (std::sqrt (2.0 * (c - std::sqrt ((G2 - b) * (4.0 * b * q2 - b - 4.0 * q2 + G2))) / (b - 1.0))
                                    * wc / (2.0 * q) / (2.0 * fs));

        const double nyquist2 = piSquared * fs * fs;
        const double y = q2 * (nyquist2 - wc * wc) * (nyquist2 - wc * wc);
        // aN is the analog magnitude at Nyquist. e takes the smaller of aN and a value just below
        // a1, so the Nyquist gain stays under the corner gain.
        const double aN = std::sqrt ((y + G2 * wc * wc * nyquist2) / (y + wc * wc * nyquist2));
        const double e = std::min (aN, 1.0 + 0.999999 * (a1 - 1.0));

        const double a12 = a1 * a1;
        const double tn2 = tn * tn;
        const double tw2 = tw * tw;
        const double p = std::sqrt ((a12 - e * e) / (a12 - 1.0)) * tn2;
        const double l = 2.0 * p * (a12 - e - std::sqrt ((a12 - 1.0) * (a12 - e * e)));
        const double i = std::sqrt ((l * tw2 + b * (tw2 - p) * (tw2 - p) - (e * tw2 - p) * (e * tw2 - p)) / ((a12 - b) * tw2));
        const double r = std::sqrt (i * i * a12 - l);

        // At z = 1 both n and d sum to 4p, giving unit DC gain. At z = -1 they give 4e and 4, so
        // the Nyquist gain is e.
        const double n[3] = { e + p + r, 2.0 * (p - e), e + p - r };
        const double d[3] = { 1.0 + p + i, 2.0 * (p - 1.0), 1.0 + p - i };

        // For a cut, n and d swap roles, which inverts the boost's response.
        if (g >= 1.0)
            write (out, n[0] / d[0], n[1] / d[0], d[1] / d[0], n[2] / d[0], d[2] / d[0]);
        else
            write (out, d[0] / n[0], d[1] / n[0], n[1] / n[0], d[2] / n[0], n[2] / n[0]);
    }
} // namespace

void prototype (double* out, PrototypeFilterType type, double fs, double fc, double q, double gain, double)
{
    // The design frequency is held at 0.995 of Nyquist. With fs = 48000 and fc = 30000, f becomes
    // 23880.
    const double f = std::min (fc, 0.995 * fs * 0.5);
    const double w = 2.0 * pi * f / fs;
    const double s = std::sin (w);
    const double c = std::cos (w);
    const double alpha = s / (2.0 * q);
    // A is the square root of the linear gain, so the peak's centre gain A^2 and the shelves'
    // far-band gain equal gain itself.
    const double A = std::sqrt (gain);
    const double shelf = 2.0 * std::sqrt (A) * alpha;

    double B0 = 1.0, B1 = 0.0, B2 = 0.0, A0 = 1.0, A1 = 0.0, A2 = 0.0;
    // m scales only the numerator. The pass, band-pass, notch and all-pass types take gain as an
    // output level. The shelf and peak types have gain inside their coefficients and set m to 1.
    double m = gain;

    switch (type)
    {
        case PrototypeFilterType::LowPass1:
            // At DC the low-pass numerator and denominator both sum to 2s, so its gain there is 1
            // before m. The high-pass numerator sums to zero at DC.
            B0 = s, B1 = s, A0 = 1.0 + s + c, A1 = s - 1.0 - c;
            break;
        case PrototypeFilterType::HighPass1:
            B0 = 1.0 + c, B1 = -(1.0 + c), A0 = 1.0 + s + c, A1 = s - 1.0 - c;
            break;
        case PrototypeFilterType::LowShelf1:
            B0 = gain * s + 1.0 + c, B1 = gain * s - 1.0 - c, A0 = s + 1.0 + c, A1 = s - 1.0 - c, m = 1.0;
            break;
        case PrototypeFilterType::HighShelf1:
            B0 = s + gain * (1.0 + c), B1 = s - gain * (1.0 + c), A0 = s + 1.0 + c, A1 = s - 1.0 - c, m = 1.0;
            break;
        case PrototypeFilterType::AllPass1:
            B0 = s - 1.0 - c, B1 = s + 1.0 + c, A0 = s + 1.0 + c, A1 = s - 1.0 - c;
            break;
        case PrototypeFilterType::LowPass:
            B0 = (1.0 - c) / 2.0, B1 = 1.0 - c, B2 = (1.0 - c) / 2.0;
            A0 = 1.0 + alpha, A1 = -2.0 * c, A2 = 1.0 - alpha;
            break;
        case PrototypeFilterType::HighPass:
            B0 = (1.0 + c) / 2.0, B1 = -(1.0 + c), B2 = (1.0 + c) / 2.0;
            A0 = 1.0 + alpha, A1 = -2.0 * c, A2 = 1.0 - alpha;
            break;
        case PrototypeFilterType::BandPass:
            B0 = alpha, B1 = 0.0, B2 = -alpha;
            A0 = 1.0 + alpha, A1 = -2.0 * c, A2 = 1.0 - alpha;
            break;
        case PrototypeFilterType::Notch:
            B0 = 1.0, B1 = -2.0 * c, B2 = 1.0;
            A0 = 1.0 + alpha, A1 = -2.0 * c, A2 = 1.0 - alpha;
            break;
        case PrototypeFilterType::AllPass:
            B0 = 1.0 - alpha, B1 = -2.0 * c, B2 = 1.0 + alpha;
            A0 = 1.0 + alpha, A1 = -2.0 * c, A2 = 1.0 - alpha;
            break;
        case PrototypeFilterType::LowShelf:
            B0 = A * ((A + 1.0) - (A - 1.0) * c + shelf);
            B1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            B2 = A * ((A + 1.0) - (A - 1.0) * c - shelf);
            A0 = (A + 1.0) + (A - 1.0) * c + shelf;
            A1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            A2 = (A + 1.0) + (A - 1.0) * c - shelf;
            m = 1.0;
            break;
        case PrototypeFilterType::HighShelf:
            B0 = A * ((A + 1.0) + (A - 1.0) * c + shelf);
            B1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            B2 = A * ((A + 1.0) + (A - 1.0) * c - shelf);
            A0 = (A + 1.0) - (A - 1.0) * c + shelf;
            A1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            A2 = (A + 1.0) - (A - 1.0) * c - shelf;
            m = 1.0;
            break;
        case PrototypeFilterType::Peak:
            B0 = 1.0 + alpha * A, B1 = -2.0 * c, B2 = 1.0 - alpha * A;
            A0 = 1.0 + alpha / A, A1 = -2.0 * c, A2 = 1.0 - alpha / A;
            m = 1.0;
            break;
        default: // not a valid type: pass the signal through unchanged
            m = 1.0;
            break;
    }

    // Every coefficient is divided by A0, so the denominator's leading term is 1. The default case
    // leaves B0 = A0 = 1 and all others 0, which gives an identity section.
    write (out, m * B0 / A0, m * B1 / A0, A1 / A0, m * B2 / A0, A2 / A0);
}

void cascadeFirstOrder (double* out, const double* first, const double* second)
{
    // This expands (b0 + b1 z^-1)(b0' + b1' z^-1) over (1 + a1 z^-1)(1 + a1' z^-1). For example,
    // first = {1, 1, 0.5} and second = {2, 0, -0.5} give b0 = 2, b1 = 2, a1 = 0, b2 = 0 and a2 =
    // -0.25.
    write (out,
           first[0] * second[0],
           first[0] * second[1] + first[1] * second[0],
           first[2] + second[2],
           first[1] * second[1],
           first[2] * second[2]);
}

void prewarped (double* out, PrototypeFilterType type, double fs, double fc, double q, double gain, double unused)
{
    switch (type)
    {
        case PrototypeFilterType::LowPass1:
            lowPass1 (out, fs, fc, gain);
            break;
        case PrototypeFilterType::LowPass:
            lowPass (out, fs, fc, q, gain);
            break;
        case PrototypeFilterType::HighPass:
            highPass (out, fs, fc, q, gain);
            break;
        case PrototypeFilterType::HighShelf:
            highShelf (out, fs, fc, q, gain);
            break;
        case PrototypeFilterType::Peak:
            peak (out, fs, fc, q, gain);
            break;
        // These types have no matched design of their own, so they get the bilinear one, with the
        // last argument passed on.
        case PrototypeFilterType::HighPass1:
        case PrototypeFilterType::LowShelf1:
        case PrototypeFilterType::HighShelf1:
        case PrototypeFilterType::AllPass1:
        case PrototypeFilterType::BandPass:
        case PrototypeFilterType::Notch:
        case PrototypeFilterType::AllPass:
        case PrototypeFilterType::LowShelf:
        default:
            prototype (out, type, fs, fc, q, gain, unused);
            break;
    }
}
} // namespace VNT::DSP
