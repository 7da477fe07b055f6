// The eight ways a voice joins its four operators. Operators are computed in
// the order 1, 2, 3, 4; an operator without a modulator gets 0.0, and only
// carriers apply their velocity factor. The result is the sum of the
// carriers in ascending order.
//
//   0: 1 -> 2 -> 3 -> 4                  carrier 4
//   1: (1 + 2) -> 3 -> 4                 carrier 4
//   2: (1 + (2 -> 3)) -> 4               carrier 4
//   3: ((1 -> 2) + 3) -> 4               carrier 4
//   4: (1 -> 2) and (3 -> 4)             carriers 2, 4
//   5: 1 -> 2, 1 -> 3, 1 -> 4            carriers 2, 3, 4
//   6: 1 -> 2                            carriers 2, 3, 4
//   7: no modulation                     carriers 1, 2, 3, 4
//
// Any other algorithm runs the operators as algorithm 7 (so their envelopes
// go on and a released voice still ends) and gives 0.
#pragma once

// One algorithm fixed at compile time; kOtherAlgorithm stands for every value
// outside 0..7.
inline constexpr int kOtherAlgorithm = -1;

// Calls f.template operator()<A>() with the algorithm as the constant A
// (kOtherAlgorithm for every value outside 0..7).
template <class F>
decltype(auto) withAlgorithm(int algorithm, F&& f) {
    switch (algorithm) {
    case 0: return f.template operator()<0>();
    case 1: return f.template operator()<1>();
    case 2: return f.template operator()<2>();
    case 3: return f.template operator()<3>();
    case 4: return f.template operator()<4>();
    case 5: return f.template operator()<5>();
    case 6: return f.template operator()<6>();
    case 7: return f.template operator()<7>();
    default: return f.template operator()<kOtherAlgorithm>();
    }
}

// Whether operator k (0..3) is a carrier in the algorithm.
constexpr bool isCarrier(int algorithm, int k) {
    switch (algorithm) {
    case 4: return k == 1 || k == 3;
    case 5:
    case 6: return k != 0;
    case 0:
    case 1:
    case 2:
    case 3: return k == 3;
    default: return true;
    }
}

// One sample of the four operators joined as the algorithm says; am is the
// chip LFO's amplitude modulation.
template <int Algorithm, class Operator>
[[gnu::always_inline]] inline double renderAlgorithmAs(Operator (&op)[4], int am) {
    switch (Algorithm) {
    case 0: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(o1, am);
        const double o3 = op[2].outputModulated(o2, am);
        return op[3].outputModulated(o3, am);
    }
    case 1: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(0.0, am);
        const double o3 = op[2].outputModulated(o1 + o2, am);
        return op[3].outputModulated(o3, am);
    }
    case 2: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(0.0, am);
        const double o3 = op[2].outputModulated(o2, am);
        return op[3].outputModulated(o1 + o3, am);
    }
    case 3: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(o1, am);
        const double o3 = op[2].outputModulated(0.0, am);
        return op[3].outputModulated(o2 + o3, am);
    }
    case 4: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(o1, am);
        const double o3 = op[2].outputModulated(0.0, am);
        const double o4 = op[3].outputModulated(o3, am);
        return o2 + o4;
    }
    case 5: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(o1, am);
        const double o3 = op[2].outputModulated(o1, am);
        const double o4 = op[3].outputModulated(o1, am);
        return o2 + o3 + o4;
    }
    case 6: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(o1, am);
        const double o3 = op[2].outputModulated(0.0, am);
        const double o4 = op[3].outputModulated(0.0, am);
        return o2 + o3 + o4;
    }
    default: {
        const double o1 = op[0].outputWithFeedback(am);
        const double o2 = op[1].outputModulated(0.0, am);
        const double o3 = op[2].outputModulated(0.0, am);
        const double o4 = op[3].outputModulated(0.0, am);
        return Algorithm == 7 ? o1 + o2 + o3 + o4 : 0.0;
    }
    }
}
