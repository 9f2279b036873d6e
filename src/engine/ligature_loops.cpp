/*
 * Works out f for the pair of each step in turn and stops at the first pair that needs itself. A
 * map holds the first step of each pair and how far its evaluation has come: Waiting, Pending
 * while it is on the stack, then Known. Meeting a Pending pair again therefore means a loop, and
 * the stack from that pair upwards is the loop. Known values stay in the map from one run to the
 * next, so no pair is worked out twice.
 */
#include "engine/ligature_loops.h"

#include <unordered_map>

namespace rastrum {

namespace {

enum class Rule { Result, Right, LeftIsResult, RightIsResult, BothResult };

// Result and Right settle f at once; the other three need f of a further pair, so only they can be
// part of a loop.
Rule RuleOf(LigatureOp op) {
    switch (op) {
        case LigatureOp::Lig:
        case LigatureOp::LigKeepLeftSkip: return Rule::Result;
        case LigatureOp::LigKeepRightSkip:
        case LigatureOp::LigKeepBothSkipTwo: return Rule::Right;
        case LigatureOp::LigKeepRight:
        case LigatureOp::LigKeepBothSkip: return Rule::LeftIsResult;  // f(z, y)
        case LigatureOp::LigKeepLeft: return Rule::RightIsResult;  // f(x, z)
        case LigatureOp::LigKeepBoth: return Rule::BothResult;  // f(f(x, z), y)
    }
    return Rule::Result;
}

// Unique because y stays below 256 while x may be the boundary, 256: the boundary before code 65
// has key 65601.
int Key(int x, int y) { return x * 256 + y; }

enum class State { Waiting, Pending, Known };

struct Pair {
    std::size_t step;
    State state = State::Waiting;
    // Meaningful only once the state is Known.
    int value = 0;
};

// One evaluation of f under way: the pair's entry, its characters, how far it has come.
struct Call {
    int x;
    int y;
    Pair* pair = nullptr;
    // 0 before any inner pair is asked for, 1 while the first is worked out, 2 while the second is
    // (BothResult only).
    int phase = 0;
};

// Works f out by an explicit stack (a hostile program may chain tens of thousands of pairs).
class Evaluation {
public:
    explicit Evaluation(std::span<const LoopStep> steps) : steps_(steps) {
        // try_emplace leaves an existing entry alone, which is what makes only the first step of a
        // pair count.
        for (std::size_t i = 0; i < steps.size(); ++i) pairs_.try_emplace(Key(steps[i].left, steps[i].right), Pair{i});
    }

    std::vector<std::size_t> FirstLoop() {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            std::vector<std::size_t> loop = Run(steps_[i].left, steps_[i].right);
            if (!loop.empty()) return loop;
        }
        return {};
    }

private:
    std::vector<std::size_t> Run(int x, int y) {
        std::vector<Call> calls{{x, y}};
        int returned = 0;
        while (!calls.empty()) {
            // A push or pop ends the life of this reference, so the phase is set and the
            // characters are copied before the stack changes.
            Call& call = calls.back();
            if (call.phase == 0) {
                const auto found = pairs_.find(Key(call.x, call.y));
                if (found == pairs_.end() || found->second.state == State::Known) {
                    returned = found == pairs_.end() ? call.y : found->second.value;
                    calls.pop_back();
                    continue;
                }
                // A LIG/ step on a b with result a asks for f(a, b) while that pair is Pending,
                // and comes here.
                if (found->second.state == State::Pending) return LoopFrom(calls, &found->second);
                call.pair = &found->second;
                call.pair->state = State::Pending;
            }
            const LoopStep& step = steps_[call.pair->step];
            const Rule rule = RuleOf(step.op);
            const int z = step.result;
            if (call.phase == 0 && (rule == Rule::Result || rule == Rule::Right)) {
                Finish(calls, rule == Rule::Result ? z : call.y, returned);
            } else if (call.phase == 0) {
                call.phase = 1;
                const int x1 = rule == Rule::LeftIsResult ? z : call.x;
                const int y1 = rule == Rule::LeftIsResult ? call.y : z;
                calls.push_back({x1, y1});
            } else if (call.phase == 1 && rule == Rule::BothResult) {
                call.phase = 2;
                const int right = call.y;
                // Here `returned` is f(x, z), which becomes the left character of the second pair.
                calls.push_back({returned, right});
            } else {
                Finish(calls, returned, returned);
            }
        }
        return {};
    }

    static void Finish(std::vector<Call>& calls, int value, int& returned) {
        calls.back().pair->value = value;
        calls.back().pair->state = State::Known;
        returned = value;
        calls.pop_back();
    }

    // Calls below the repeated pair only led to the loop and are left out. The top call has no
    // pair yet, as it is the one that met the repetition, hence the null test.
    static std::vector<std::size_t> LoopFrom(const std::vector<Call>& calls, const Pair* again) {
        std::vector<std::size_t> loop;
        bool in = false;
        for (const Call& call : calls) {
            in = in || call.pair == again;
            if (in && call.pair != nullptr) loop.push_back(call.pair->step);
        }
        return loop;
    }

    std::span<const LoopStep> steps_;
    std::unordered_map<int, Pair> pairs_;
};

}  // namespace

std::vector<std::size_t> FindLigatureLoop(std::span<const LoopStep> steps) { return Evaluation(steps).FirstLoop(); }

}  // namespace rastrum
