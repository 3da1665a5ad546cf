#include "play/rewind.h"

#include "core/gamestate.h"
#include "world/level.h"
#include "world/player.h"
#include "world/tick.h"
#include "world/worldstate.h"

struct RewindHistory::Snapshot {
    long step = 0;
    int32_t moves = 0;
    WorldState world;
};

// Five and a half hours of play: a longer run keeps no tape.
static const size_t MAX_TAPE_STEPS = 1000000;

RewindHistory::RewindHistory() = default;
RewindHistory::~RewindHistory() = default;

void RewindHistory::clear() {
    level_ = nullptr;
    snapshots_.clear();
    keys_held_.clear();
    tape_.clear();
    firstJump_ = -1;
    changed_.clear();
    step_ = 0;
    moves_ = 0;
    lastCol_ = lastRow_ = -1;
}

void RewindHistory::begin(Level* level) {
    clear();
    level_ = level;
    if (!level) return;
    noteMoves();
    moves_ = 0;
    lastStepTime_ = level->lastStepTime;
    lastHash_ = hashWorldState(*level);
    takeSnapshot();
}

long RewindHistory::earliestStep() const { return snapshots_.empty() ? step_ : snapshots_.front()->step; }

void RewindHistory::takeSnapshot() {
    auto s = std::make_unique<Snapshot>();
    s->step = step_;
    s->moves = moves_;
    saveWorldState(*level_, &s->world);
    snapshots_.push_back(std::move(s));
}

// A cell walked is counted when the player stands in a new one.
void RewindHistory::noteMoves() {
    const Player* p = level_ && level_->state ? level_->state->player : nullptr;
    if (!p) return;
    if (p->col != lastCol_ || p->row != lastRow_) {
        if (lastCol_ != -1) moves_++;
        lastCol_ = p->col;
        lastRow_ = p->row;
    }
}

void RewindHistory::recordStep(uint8_t keys) {
    if (!level_) return;
    step_++;
    noteMoves();
    keys_held_.push_back(keys);
    // The hash leaves out time itself, so a world at rest hashes alike.
    const uint64_t hash = hashWorldState(*level_);
    changed_.push_back(hash != lastHash_ ? 1 : 0);
    lastHash_ = hash;
    // A stalled frame drops the step backlog, so step times jump: keys alone
    // cannot replay across that, a snapshot after it can.
    bool jumped = level_->lastStepTime != lastStepTime_ + STEP_MS;
    lastStepTime_ = level_->lastStepTime;
    if (tape_.size() < MAX_TAPE_STEPS) tape_.push_back(keys);
    if (jumped && firstJump_ < 0) firstJump_ = step_;
    if (jumped || step_ - snapshots_.back()->step >= SNAPSHOT_EVERY) takeSnapshot();
    // Drop the oldest stretch once a whole one lies beyond what is kept.
    while (snapshots_.size() > 1 && step_ - snapshots_[1]->step >= KEEP_STEPS) {
        long dropped = snapshots_[1]->step - snapshots_[0]->step;
        snapshots_.pop_front();
        keys_held_.erase(keys_held_.begin(), keys_held_.begin() + dropped);
        changed_.erase(changed_.begin(), changed_.begin() + dropped);
    }
}

void RewindHistory::observeStep(const Level*, void* context) {
    auto* h = static_cast<RewindHistory*>(context);
    h->recordStep(h->keys_);
}

long RewindHistory::rewindTo(long target) {
    if (!level_ || snapshots_.empty()) return step_;
    if (target > step_) target = step_;
    if (target < earliestStep()) target = earliestStep();
    size_t i = snapshots_.size() - 1;
    while (i > 0 && snapshots_[i]->step > target) i--;
    snapshots_.resize(i + 1);
    const Snapshot& s = *snapshots_[i];

    restoreWorldState(*level_, s.world);
    level_->events = nullptr;

    const long base = snapshots_.front()->step;
    // Step forward to the exact step with the keys held then; what the world
    // asks for on the way (sounds, effects) was heard the first time.
    step_ = s.step;
    moves_ = s.moves;
    lastCol_ = lastRow_ = -1;
    noteMoves();
    moves_ = s.moves;
    WorldEvents dropped;
    while (step_ < target) {
        StepKeys k;
        k.held = keys_held_[static_cast<size_t>(step_ - base)];
        advanceWorld(level_, level_->lastStepTime + STEP_MS, k, &dropped);
        dropped.clear();
        step_++;
        noteMoves();
    }
    keys_held_.resize(static_cast<size_t>(step_ - base));
    if (tape_.size() > static_cast<size_t>(step_)) tape_.resize(static_cast<size_t>(step_));
    if (firstJump_ > step_) firstJump_ = -1;
    changed_.resize(keys_held_.size());
    lastStepTime_ = level_->lastStepTime;
    lastHash_ = hashWorldState(*level_);
    return step_;
}

bool RewindHistory::keysFromStart(std::vector<uint8_t>* out) const {
    if (!level_ || firstJump_ >= 0 || tape_.size() != static_cast<size_t>(step_)) return false;
    *out = tape_;
    return true;
}

long RewindHistory::stepChangesBack(long changes) const {
    const long base = earliestStep();
    auto changedAt = [&](long step) { return changed_[static_cast<size_t>(step - base - 1)] != 0; };
    long target = step_;
    // Back over `changes` changing steps, then over the idle steps before.
    for (; target > base && changes > 0; target--)
        if (changedAt(target)) changes--;
    while (target > base && !changedAt(target)) target--;
    return target;
}

long RewindHistory::rewindChanges(long changes) {
    if (!level_ || snapshots_.empty() || changes <= 0) return step_;
    return rewindTo(stepChangesBack(changes));
}

size_t RewindHistory::memoryBytes() const {
    return snapshots_.size() * sizeof(Snapshot) +
           (keys_held_.size() + changed_.size() + tape_.capacity()) * sizeof(uint8_t);
}
