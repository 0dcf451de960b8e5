#include "engine/navigation/crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <DetourCommon.h>
#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>

namespace engine::navigation_detail {
namespace {

const float kPlacementExtents[3] = {2.0f, 1.5f, 2.0f};  // [m] half extents for finding a polygon
constexpr int kMaxPath = 256;                           // polygons in a corridor
constexpr int kSearchNodes = 2048;
constexpr int kPathsPerUpdate = 16;    // paths planned in one update; the rest wait in turn
constexpr float kTidyInterval = 0.5f;  // [s] a path's polygons are tidied this often, one a frame
constexpr float kReplanDelay = 1.0f;   // [s] a short path ending short of its target tries again
constexpr int kLookahead = 10;         // polygons: a path shorter than this may be replanned
constexpr float kCellSize = 2.0f;      // [m] of the neighbour grid, unless the crowd spreads wide
constexpr int kMaxCells = 1 << 14;
constexpr int kCollisionIterations = 4;
constexpr float kCollisionResolve = 0.7f;  // part of an overlap undone in one iteration
// [m] agents overlapping less than this count as apart: undoing 70 % of an overlap a pass
// never quite ends one, and a crowd standing shoulder to shoulder would otherwise be pushed
// by fractions of a millimetre every pass of every update.
constexpr float kCollisionSlack = 0.001f;
constexpr int kLowPlanInterval = 3;     // updates between velocity plans at Low quality
constexpr int kMediumPlanInterval = 2;  // and at Medium (a squad member chasing, an enemy)
constexpr int kCornerInterval = 3;      // updates between finding a path's corners at most
// The neighbour search starts this far out, from where the sixth nearest was last time.
constexpr float kNeighbourReachGrowth = 1.05f;
constexpr float kNeighbourReachMargin = 0.1f;  // [m]
constexpr int kStepPasses = 8;  // passes parting the agents stepped together, at most
// [m] an overlap of agents stepped together that takes another pass (any is undone in a pass)
constexpr float kStepTolerance = 0.005f;
constexpr float kStacked = 0.05f;  // [m] agents stepped together this close stand stacked
constexpr int kMaxCircles = DT_CROWDAGENT_MAX_NEIGHBOURS;
constexpr int kMaxSegments = 8;

// The cell of `v` on a grid of cells 1 / `inverse` wide. The cells are a power of two metres
// wide, so the product is the quotient exactly.
std::int32_t Cell(float v, float inverse) {
    const float c = v * inverse;
    const auto i = static_cast<std::int32_t>(c);
    return i - (c < static_cast<float>(i));  // rounded down, below zero too
}

bool Walking(const dtCrowdAgent& ag) {
    return ag.state == DT_CROWDAGENT_STATE_WALKING;
}

bool Following(const dtCrowdAgent& ag) {
    return ag.targetState != DT_CROWDAGENT_TARGET_NONE &&
           ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

// A path asked to be shortened is, once it is planned: the one an agent still walks while
// it waits its turn for a new one is about to go.
bool ShortensPath(const dtCrowdAgent& ag) {
    return (ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) &&
           ag.targetState == DT_CROWDAGENT_TARGET_VALID;
}

// Keeps the nearest neighbours, nearest first.
void AddNeighbour(dtCrowdAgent& ag, int index, float distSqr) {
    int n = ag.nneis;
    if (n == DT_CROWDAGENT_MAX_NEIGHBOURS) {
        if (distSqr >= ag.neis[n - 1].dist) return;
        --n;
    }
    int at = n;
    while (at > 0 && ag.neis[at - 1].dist > distSqr) {
        ag.neis[at] = ag.neis[at - 1];
        --at;
    }
    ag.neis[at].idx = index;
    ag.neis[at].dist = distSqr;
    ag.nneis = n + 1;
}

// Towards the next corner, bending early towards the one after it.
void SmoothSteerDirection(const dtCrowdAgent& ag, float* dir) {
    if (ag.ncorners == 0) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag.npos);
    dtVsub(dir1, p1, ag.npos);
    dir0[1] = dir1[1] = 0;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    if (dtVlenSqr(dir) > 1e-12f) dtVnormalize(dir);
}

void StraightSteerDirection(const dtCrowdAgent& ag, float* dir) {
    if (ag.ncorners == 0) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    dtVsub(dir, &ag.cornerVerts[0], ag.npos);
    dir[1] = 0;
    if (dtVlenSqr(dir) > 1e-12f) dtVnormalize(dir);
}

// How far the path's end is, up to `range` (the path goes on past the corners found).
float DistanceToGoal(const dtCrowdAgent& ag, float range) {
    if (ag.ncorners == 0) return range;
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return range;
    return std::min(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
}

}  // namespace

Crowd::Crowd() {
    for (dtObstacleAvoidanceParams& p : qualities_) {
        p.velBias = 0.4f;
        p.weightDesVel = 2.0f;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 2.5f;
        p.horizTime = 2.5f;
        p.gridSize = 33;
        p.adaptiveDivs = 7;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 5;
    }
}

Crowd::~Crowd() {
    dtFreeObstacleAvoidanceQuery(avoid_);
    dtFreeNavMeshQuery(query_);
}

bool Crowd::Init(int maxAgents, dtNavMesh* mesh) {
    // A crowd set up before keeps its memory (the agents' corridors, the search nodes) and
    // starts again as a new one would.
    if (!agents_ || maxAgents != maxAgents_) {
        maxAgents_ = maxAgents;
        agents_.reset(new dtCrowdAgent[static_cast<std::size_t>(maxAgents)]);
        for (int i = 0; i < maxAgents; ++i)
            if (!agents_[i].corridor.init(kMaxPath)) {
                agents_.reset();
                return false;
            }
    }
    for (int i = 0; i < maxAgents; ++i) agents_[i].active = false;
    active_.clear();
    stepped_.clear();
    wallStopped_ = false;
    updates_ = 0;
    dt_ = 0.0f;
    pathCursor_ = 0;
    meshChanged_ = false;
    plans_.assign(static_cast<std::size_t>(maxAgents), Plan{});
    active_.reserve(static_cast<std::size_t>(maxAgents));
    pathBuffer_.resize(kMaxPath);
    cellStart_.assign(kMaxCells + 1, 0);
    cellFill_.assign(kMaxCells, 0);
    positions_.assign(static_cast<std::size_t>(maxAgents), Position{});
    movers_.assign(static_cast<std::size_t>(maxAgents), Mover{});
    gridSpots_.assign(static_cast<std::size_t>(maxAgents), Spot{});
    gridEntries_.assign(static_cast<std::size_t>(maxAgents), GridEntry{});
    cellOf_.assign(static_cast<std::size_t>(maxAgents), 0);
    bodies_.assign(static_cast<std::size_t>(maxAgents), Body{});
    onTheMove_.assign(static_cast<std::size_t>(maxAgents), 0);
    cellX_.assign(static_cast<std::size_t>(maxAgents), 0);
    cellZ_.assign(static_cast<std::size_t>(maxAgents), 0);
    mesh_ = mesh;
    stepped_.reserve(static_cast<std::size_t>(maxAgents));
    steps_.assign(static_cast<std::size_t>(maxAgents), Step{});
    stepMark_.assign(static_cast<std::size_t>(maxAgents), 0);
    if (!query_) query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh, kSearchNodes))) return false;
    if (avoid_) return true;
    avoid_ = dtAllocObstacleAvoidanceQuery();
    return avoid_ && avoid_->init(kMaxCircles, kMaxSegments);
}

void Crowd::SetAvoidance(int quality, const dtObstacleAvoidanceParams& params) {
    if (quality >= 0 && quality < kMaxQualities) qualities_[quality] = params;
}

const dtObstacleAvoidanceParams& Crowd::avoidance(int quality) const {
    return qualities_[std::clamp(quality, 0, kMaxQualities - 1)];
}

int Crowd::AddAgent(const float* position, const dtCrowdAgentParams& params) {
    int index = -1;
    for (int i = 0; i < maxAgents_ && index < 0; ++i)
        if (!agents_[i].active) index = i;
    if (index < 0) return -1;
    dtCrowdAgent& ag = agents_[index];
    ag.params = params;
    float nearest[3];
    dtVcopy(nearest, position);
    dtPolyRef ref = 0;
    if (dtStatusFailed(
            query_->findNearestPoly(position, kPlacementExtents, &filter_, &ref, nearest))) {
        dtVcopy(nearest, position);
        ref = 0;
    }
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.disp, 0, 0, 0);
    dtVcopy(ag.npos, nearest);
    ag.desiredSpeed = 0;
    ag.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    ag.targetReplan = false;
    ag.active = true;
    plans_[static_cast<std::size_t>(index)] = Plan{};
    return index;
}

void Crowd::RemoveAgent(int index) {
    if (index < 0 || index >= maxAgents_) return;
    agents_[index].active = false;
    stepMark_[static_cast<std::size_t>(index)] = 0;  // a new agent here has not stepped
}

void Crowd::NoteStep(int index, const float* wanted, bool givesWay) {
    if (index < 0 || index >= maxAgents_) return;
    const auto i = static_cast<std::size_t>(index);
    if (!stepMark_[i]) {
        stepMark_[i] = 1;
        stepped_.push_back(index);
    }
    const dtCrowdAgent& ag = agents_[index];
    Step& step = steps_[i];
    step.givesWay = givesWay;
    const float dx = wanted[0] - ag.npos[0], dz = wanted[2] - ag.npos[2];
    const float refusedSqr = dx * dx + dz * dz;
    if (refusedSqr <= 1e-8f) {
        step.wallX = step.wallZ = 0.0f;
        return;
    }
    const float refused = std::sqrt(refusedSqr);
    wallStopped_ = true;
    step.wallX = dx / refused;  // pointing into the wall
    step.wallZ = dz / refused;
    step.atX = ag.npos[0];
    step.atZ = ag.npos[2];
}

void Crowd::SetParams(int index, const dtCrowdAgentParams& params) {
    if (index >= 0 && index < maxAgents_) agents_[index].params = params;
}

bool Crowd::RequestMoveTarget(int index, dtPolyRef ref, const float* position) {
    if (index < 0 || index >= maxAgents_ || !ref) return false;
    dtCrowdAgent& ag = agents_[index];
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, position);
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    return true;
}

bool Crowd::RequestMoveVelocity(int index, const float* velocity) {
    if (index < 0 || index >= maxAgents_) return false;
    dtCrowdAgent& ag = agents_[index];
    ag.targetRef = 0;
    dtVcopy(ag.targetPos, velocity);
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_VELOCITY;
    return true;
}

bool Crowd::ResetMoveTarget(int index) {
    if (index < 0 || index >= maxAgents_) return false;
    dtCrowdAgent& ag = agents_[index];
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    return true;
}

void Crowd::MeshChanged() {
    meshChanged_ = true;
    for (Plan& plan : plans_)  // tiles and polygons may have gone
        plan.standing.ref = plan.destination.ref = 0;
}

void Crowd::MoveAlongSurface(int index, const float* position) {
    if (index < 0 || index >= maxAgents_) return;
    dtCrowdAgent& ag = agents_[index];
    if (!StepWithinPolygon(ag, plans_[static_cast<std::size_t>(index)].standing, position))
        ag.corridor.movePosition(position, query_, &filter_);
    dtVcopy(ag.npos, ag.corridor.getPos());
}

namespace {

float Dist2D(const float* a, const float* b) {
    return std::hypot(b[0] - a[0], b[2] - a[2]);
}

// Follows the wall from `end`, the end of segment `current` that lies along `along`, over
// segments that go straight on, to where it turns. True when it turns behind the wall (away
// from `normal`, its walkable side): an outer corner, at `corner`.
bool OuterCornerAlong(const dtLocalBoundary& walls, int current, const float* end,
                      const float* along, const float* normal, float* corner) {
    constexpr float kStraight = 0.1f;  // sine of the bend still taken as straight on
    dtVcopy(corner, end);
    for (int hop = 0; hop < walls.getSegmentCount(); ++hop) {
        int next = -1;
        const float* other = nullptr;
        for (int j = 0; j < walls.getSegmentCount() && next < 0; ++j) {
            if (j == current) continue;
            const float* s = walls.getSegment(j);
            if (Dist2D(s, corner) < 1e-3f) next = j, other = s + 3;
            else if (Dist2D(s + 3, corner) < 1e-3f) next = j, other = s;
        }
        if (next < 0) return false;  // open ground beyond, or past what was gathered
        const float length = Dist2D(corner, other);
        if (length < 1e-4f) return false;
        const float dx = (other[0] - corner[0]) / length, dz = (other[2] - corner[2]) / length;
        const float bend = dx * normal[0] + dz * normal[2];
        if (bend < -kStraight) return true;
        if (bend > kStraight || dx * along[0] + dz * along[2] <= 0.0f) return false;
        dtVcopy(corner, other);
        current = next;
    }
    return false;
}

}  // namespace

bool Crowd::RoundCorner(int index, const float* from, const float* wanted, float radius,
                        float* rounded) {
    if (index < 0 || index >= maxAgents_ || !(radius > 0.0f)) return false;
    dtCrowdAgent& ag = agents_[index];
    const float* at = ag.npos;
    const float length = Dist2D(from, wanted);
    const float blocked = Dist2D(at, wanted);
    if (!(length > 1e-5f) || blocked < 1e-3f * length) return false;
    const float heading[3] = {(wanted[0] - from[0]) / length, 0, (wanted[2] - from[2]) / length};
    const float missing[3] = {wanted[0] - at[0], 0, wanted[2] - at[2]};

    dtLocalBoundary walls;
    walls.update(ag.corridor.getFirstPoly(), at, radius + length, query_, &filter_);
    int wall = -1;
    float nearest = 0.05f;  // [m] the wall that stopped the step runs through where it ended
    for (int i = 0; i < walls.getSegmentCount(); ++i) {
        const float* s = walls.getSegment(i);
        float t = 0.0f;
        const float d = std::sqrt(dtDistancePtSegSqr2D(at, s, s + 3, t));
        if (d < nearest) nearest = d, wall = i;
    }
    if (wall < 0) return false;
    const float* s = walls.getSegment(wall);
    const float span = Dist2D(s, s + 3);
    if (span < 1e-4f) return false;
    const float u[3] = {(s[3] - s[0]) / span, 0, (s[5] - s[2]) / span};
    float normal[3] = {-u[2], 0, u[0]};
    if (normal[0] * missing[0] + normal[2] * missing[2] > 0.0f) dtVscale(normal, normal, -1.0f);

    // Each way along the wall: how much of the step would go that way, the heading's own
    // share and the stopped share turned by a corner within reach.
    float best = 0.0f, bestAlong[3] = {0, 0, 0}, bestPlain = 0.0f;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        const float along[3] = {u[0] * sign, 0, u[2] * sign};
        float corner[3];
        if (!OuterCornerAlong(walls, wall, side == 0 ? s + 3 : s, along, normal, corner))
            continue;
        const float distance = Dist2D(at, corner);
        if (distance >= radius) continue;
        const float plain = heading[0] * along[0] + heading[2] * along[2];
        const float near = distance / radius;
        const float share = plain + blocked / length * (1.0f - near * near);
        if (share > best) best = share, dtVcopy(bestAlong, along), bestPlain = plain;
    }
    if (best <= 0.0f) return false;
    const float extra = (std::min(best, 1.0f) - bestPlain) * length;  // the slide went plain
    dtVmad(rounded, at, bestAlong, extra);
    rounded[1] = at[1];
    return true;
}

// Keeps what steps on polygon `ref` need; false for a polygon that is gone or no ground.
bool Crowd::Know(Polygon& at, dtPolyRef ref) const {
    if (!ref) return false;
    if (at.ref == ref) return true;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND)
        return false;
    at.ref = ref;
    at.tile = tile;
    at.poly = poly;
    for (int i = 0; i < poly->vertCount; ++i)
        dtVcopy(&at.verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    const dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
    at.height = at.verts[1];
    at.flat = true;
    for (int i = 1; i < poly->vertCount; ++i) at.flat = at.flat && at.verts[i * 3 + 1] == at.height;
    for (unsigned i = 0; i < detail.vertCount; ++i)
        at.flat = at.flat && tile->detailVerts[(detail.vertBase + i) * 3 + 1] == at.height;
    KeepEdges(at);
    return true;
}

bool Crowd::WellInside(const Polygon& at, const float* position) {
    bool inside = at.margin < std::numeric_limits<float>::infinity();
    for (int i = 0; i < at.poly->vertCount && inside; ++i) {
        const float* e = &at.edges[i * 3];
        inside = e[0] * position[0] + e[1] * position[2] - e[2] > at.margin;
    }
    return inside;
}

// The height of the polygon at `position`, which lies over it, as the mesh gives it: from
// the triangle of its detail under the position.
void Crowd::HeightAt(const Polygon& at, const float* position, float& height) const {
    if (at.flat) {
        height = at.height + 0.0f;  // what any of its triangles comes to there
        return;
    }
    const dtMeshTile* tile = at.tile;
    const dtPoly* poly = at.poly;
    const dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
    for (unsigned j = 0; j < detail.triCount; ++j) {
        const unsigned char* t = &tile->detailTris[(detail.triBase + j) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = t[k] < poly->vertCount
                       ? &tile->verts[poly->verts[t[k]] * 3]
                       : &tile->detailVerts[(detail.vertBase + (t[k] - poly->vertCount)) * 3];
        if (dtClosestHeightPointTriangle(position, v[0], v[1], v[2], height)) return;
    }
    // On an edge between its triangles: the mesh's own answer, from the nearest edge.
    query_->getPolyHeight(at.ref, position, &height);
}

bool Crowd::NearestOnPolygon(int index, dtPolyRef ref, const float* position, float* nearest) {
    if (index < 0 || index >= maxAgents_ || !dtVisfinite(position)) return false;
    Polygon& at = plans_[static_cast<std::size_t>(index)].destination;
    if (!Know(at, ref) || !(at.poly->flags & filter_.getIncludeFlags()) ||
        (at.poly->flags & filter_.getExcludeFlags()) || !WellInside(at, position))
        return false;
    float height = position[1];
    HeightAt(at, position, height);
    // Within climbing height of it, the nearest-polygon query takes the polygon under the
    // point; polygons above or below one another lie further apart than that.
    if (std::fabs(position[1] - height) - at.tile->header->walkableClimb > 0.0f) return false;
    nearest[0] = position[0];
    nearest[1] = height;
    nearest[2] = position[2];
    return true;
}

void Crowd::MoveTargetOnLastPolygon(int index, const float* position) {
    if (index < 0 || index >= maxAgents_) return;
    dtPathCorridor& corridor = agents_[index].corridor;
    const int count = corridor.getPathCount();
    if (count == 0) return;
    std::copy_n(corridor.getPath(), count, pathBuffer_.data());
    corridor.setCorridor(position, pathBuffer_.data(), count);
}

// A step that ends inside the polygon the agent stands on: there the search along the
// surface would stop at once, leaving the path as it is and the agent at `position`, at the
// polygon's height there. Returns false, having done nothing, for any other step.
bool Crowd::StepWithinPolygon(dtCrowdAgent& ag, Polygon& at, const float* position) {
    dtPathCorridor& corridor = ag.corridor;
    const dtPolyRef first = corridor.getFirstPoly();
    if (!first || !dtVisfinite(position) || !dtVisfinite(corridor.getPos()) || !Know(at, first))
        return false;
    if (!WellInside(at, position) && !dtPointInPolygon(position, at.verts, at.poly->vertCount))
        return false;
    float p[3] = {position[0], corridor.getPos()[1], position[2]};
    HeightAt(at, position, p[1]);
    // The corridor takes a new position only with a reset: its path and target go back.
    // Without a path to follow the target is the position (the crowd resets it so too).
    const int count = corridor.getPathCount();
    if (count == 1 && !Following(ag)) {
        corridor.reset(first, p);
        return true;
    }
    float target[3];
    dtVcopy(target, corridor.getTarget());
    std::copy_n(corridor.getPath(), count, pathBuffer_.data());
    corridor.reset(first, p);
    corridor.setCorridor(target, pathBuffer_.data(), count);
    return true;
}

// The polygon's edges as lines, each facing inwards, for telling quickly a point well inside
// it; the outline's own test has the last word on anything near an edge.
void Crowd::KeepEdges(Polygon& at) {
    const int n = at.poly->vertCount;
    float area = 0.0f, extent = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float* a = &at.verts[i * 3];
        const float* b = &at.verts[((i + 1) % n) * 3];
        area += a[0] * b[2] - b[0] * a[2];
        extent = std::max({extent, std::fabs(a[0]), std::fabs(a[2])});
    }
    const float side = area > 0.0f ? 1.0f : -1.0f;
    // Well inside: clear of every edge by more than rounding could make up.
    at.margin = 1e-3f + 1e-5f * extent;
    for (int i = 0; i < n; ++i) {
        const float* a = &at.verts[i * 3];
        const float* b = &at.verts[((i + 1) % n) * 3];
        const float ex = b[0] - a[0], ez = b[2] - a[2];
        const float length = std::sqrt(ex * ex + ez * ez);
        if (!(length > 1e-4f) || area == 0.0f) {
            at.margin = std::numeric_limits<float>::infinity();  // always the outline's test
            return;
        }
        float* e = &at.edges[i * 3];
        e[0] = -side * ez / length;
        e[1] = side * ex / length;
        e[2] = e[0] * a[0] + e[1] * a[2];
    }
}

// After the mesh changed: an agent whose polygon went finds the nearest one, a target whose
// polygon went moves to the nearest one, and a path through a polygon that went is planned
// again. Every update: a short path that ends short of its target tries again now and then.
void Crowd::CheckPaths(float dt) {
    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (!Walking(ag)) continue;
        ag.targetReplanTime += dt;
        bool replan = false;
        if (meshChanged_ && !query_->isValidPolyRef(ag.corridor.getFirstPoly(), &filter_)) {
            float nearest[3];
            dtVcopy(nearest, ag.npos);
            dtPolyRef ref = 0;
            query_->findNearestPoly(ag.npos, kPlacementExtents, &filter_, &ref, nearest);
            if (!ref) {
                ag.corridor.reset(0, ag.npos);
                ag.partial = false;
                ag.boundary.reset();
                ag.state = DT_CROWDAGENT_STATE_INVALID;
                continue;
            }
            ag.corridor.fixPathStart(ref, nearest);
            ag.boundary.reset();
            dtVcopy(ag.npos, nearest);
            replan = true;
        }
        if (!Following(ag)) continue;
        if (meshChanged_ && ag.targetState != DT_CROWDAGENT_TARGET_FAILED) {
            if (!query_->isValidPolyRef(ag.targetRef, &filter_)) {
                float nearest[3];
                dtVcopy(nearest, ag.targetPos);
                ag.targetRef = 0;
                query_->findNearestPoly(ag.targetPos, kPlacementExtents, &filter_, &ag.targetRef,
                                        nearest);
                dtVcopy(ag.targetPos, nearest);
                replan = true;
            }
            if (!ag.targetRef) {
                ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
                ag.partial = false;
                ag.targetState = DT_CROWDAGENT_TARGET_NONE;
                continue;
            }
            if (!ag.corridor.isValid(ag.corridor.getPathCount(), query_, &filter_)) replan = true;
        }
        if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.targetReplanTime > kReplanDelay &&
            ag.corridor.getPathCount() < kLookahead && ag.corridor.getLastPoly() != ag.targetRef)
            replan = true;
        if (replan) {
            ag.targetReplan = true;
            ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
        }
    }
}

// Plans the paths asked for, at most kPathsPerUpdate, taking turns round the crowd.
void Crowd::PlanPaths() {
    int budget = kPathsPerUpdate;
    int last = -1;
    for (int k = 0; k < maxAgents_; ++k) {
        const int i = (pathCursor_ + k) % maxAgents_;
        dtCrowdAgent& ag = agents_[i];
        if (!ag.active || !Walking(ag)) continue;
        if (ag.targetState != DT_CROWDAGENT_TARGET_REQUESTING &&
            ag.targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
            continue;
        if (budget == 0) {
            ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
            continue;
        }
        --budget;
        last = i;
        const dtPolyRef start = ag.corridor.getFirstPoly();
        dtPolyRef* path = pathBuffer_.data();
        int count = 0;
        const dtStatus st = query_->findPath(start, ag.targetRef, ag.npos, ag.targetPos, &filter_,
                                             path, &count, kMaxPath);
        float end[3];
        dtVcopy(end, ag.targetPos);
        bool valid = dtStatusSucceed(st) && count > 0;
        if (valid && path[count - 1] != ag.targetRef)
            valid = dtStatusSucceed(
                query_->closestPointOnPoly(path[count - 1], ag.targetPos, end, nullptr));
        ag.targetReplan = false;
        if (!valid) {
            ag.corridor.reset(start, ag.npos);
            ag.partial = false;
            ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
            continue;
        }
        ag.partial = path[count - 1] != ag.targetRef;
        ag.corridor.setCorridor(end, path, count);
        ag.targetState = DT_CROWDAGENT_TARGET_VALID;
        ag.targetReplanTime = 0;
    }
    if (last >= 0) pathCursor_ = (last + 1) % maxAgents_;
}

// The agent whose path has gone longest without it has its polygons tidied.
void Crowd::TidyPaths(float dt) {
    int best = -1;
    float bestTime = kTidyInterval;
    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (!Walking(ag) || ag.targetState != DT_CROWDAGENT_TARGET_VALID ||
            !(ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO))
            continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime >= bestTime) {
            bestTime = ag.topologyOptTime;
            best = i;
        }
    }
    if (best < 0) return;
    agents_[best].corridor.optimizePathTopology(query_, &filter_);
    agents_[best].topologyOptTime = 0;
}

// Sorts the agents by cell, row by row, so that a row of cells is one run of entries. The
// cells grow when the crowd spreads wider than the grid.
void Crowd::BuildGrid() {
    // Every agent's position once, side by side: the searches and the steering that follow
    // read their neighbours from here, not from the agents' own (large) records.
    for (const int i : active_) {
        const dtCrowdAgent& ag = agents_[i];
        positions_[static_cast<std::size_t>(i)] = {ag.npos[0], ag.npos[1], ag.npos[2],
                                                   ag.params.height * 0.5f};
    }
    gridCell_ = kCellSize;
    gridInverse_ = 1.0f / kCellSize;
    std::int32_t minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (;;) {
        bool first = true;
        for (const int i : active_) {
            const Position& p = positions_[static_cast<std::size_t>(i)];
            const std::int32_t x = Cell(p.x, gridInverse_), z = Cell(p.z, gridInverse_);
            cellX_[static_cast<std::size_t>(i)] = x;
            cellZ_[static_cast<std::size_t>(i)] = z;
            minX = first ? x : std::min(minX, x);
            maxX = first ? x : std::max(maxX, x);
            minZ = first ? z : std::min(minZ, z);
            maxZ = first ? z : std::max(maxZ, z);
            first = false;
        }
        const std::int64_t w = std::int64_t(maxX) - minX + 1, h = std::int64_t(maxZ) - minZ + 1;
        if (w * h <= kMaxCells) break;
        gridCell_ *= 2.0f;
        gridInverse_ *= 0.5f;
    }
    gridX_ = minX;
    gridZ_ = minZ;
    gridW_ = maxX - minX + 1;
    gridH_ = maxZ - minZ + 1;
    const std::size_t cells = static_cast<std::size_t>(gridW_) * static_cast<std::size_t>(gridH_);
    std::fill(cellStart_.begin(), cellStart_.begin() + static_cast<std::ptrdiff_t>(cells + 1), 0);
    for (const int i : active_) {
        const auto c =
            static_cast<std::size_t>((cellZ_[static_cast<std::size_t>(i)] - minZ) * gridW_ +
                                     (cellX_[static_cast<std::size_t>(i)] - minX));
        cellOf_[static_cast<std::size_t>(i)] = static_cast<int>(c);
        ++cellStart_[c + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    std::copy_n(cellStart_.begin(), cells, cellFill_.begin());
    for (const int i : active_) {
        const auto at = static_cast<std::size_t>(
            cellFill_[static_cast<std::size_t>(cellOf_[static_cast<std::size_t>(i)])]++);
        const Position& p = positions_[static_cast<std::size_t>(i)];
        gridSpots_[at] = {p.x, p.z};
        gridEntries_[at] = {p.y, p.halfHeight, i};
    }
}

// The nearest six within the agent's query range, at about its height. Rows of cells are
// searched from the agent's own outwards, and once six are found only as far as the sixth.
// The search starts as far out as the sixth was last time and a little more: six found
// within that are the nearest six within the whole range; fewer, and the whole range is
// searched.
void Crowd::FindNeighbours(dtCrowdAgent& ag, int self) {
    float& sixth = plans_[static_cast<std::size_t>(self)].sixth;
    const float range = ag.params.collisionQueryRange;
    const float guess = sixth * kNeighbourReachGrowth + kNeighbourReachMargin;
    if (sixth > 0.0f && guess < range) {
        SearchNeighbours(ag, self, guess);
        if (ag.nneis < DT_CROWDAGENT_MAX_NEIGHBOURS) SearchNeighbours(ag, self, range);
    } else {
        SearchNeighbours(ag, self, range);
    }
    sixth = ag.nneis == DT_CROWDAGENT_MAX_NEIGHBOURS
                ? std::sqrt(ag.neis[DT_CROWDAGENT_MAX_NEIGHBOURS - 1].dist)
                : 0.0f;
}

// The nearest six within `range`.
void Crowd::SearchNeighbours(dtCrowdAgent& ag, int self, float range) {
    ag.nneis = 0;
    const Position& me = positions_[static_cast<std::size_t>(self)];
    const float px = me.x, pz = me.z;
    const std::int32_t own = std::clamp(Cell(pz, gridInverse_) - gridZ_, 0, gridH_ - 1);
    const std::int32_t z0 = std::max(Cell(pz - range, gridInverse_) - gridZ_, 0);
    const std::int32_t z1 = std::min(Cell(pz + range, gridInverse_) - gridZ_, gridH_ - 1);
    const float rangeSqr = range * range;
    float reach = range;  // to the sixth nearest once six are found
    auto searchRow = [&](std::int32_t z) {
        // How far the row lies ahead or behind.
        const float rowMin = static_cast<float>(z + gridZ_) * gridCell_;
        const float dz = std::max({rowMin - pz, pz - (rowMin + gridCell_), 0.0f});
        if (dz > reach) return false;
        const std::int32_t x0 = std::max(Cell(px - reach, gridInverse_) - gridX_, 0);
        const std::int32_t x1 = std::min(Cell(px + reach, gridInverse_) - gridX_, gridW_ - 1);
        if (x0 > x1) return true;
        const int begin = cellStart_[static_cast<std::size_t>(z * gridW_ + x0)];
        const int end = cellStart_[static_cast<std::size_t>(z * gridW_ + x1 + 1)];
        for (int k = begin; k < end; ++k) {
            const Spot& spot = gridSpots_[static_cast<std::size_t>(k)];
            const float ex = px - spot.x, ez = pz - spot.z;
            const float distSqr = ex * ex + ez * ez;
            if (distSqr > rangeSqr) continue;
            if (ag.nneis == DT_CROWDAGENT_MAX_NEIGHBOURS &&
                distSqr >= ag.neis[DT_CROWDAGENT_MAX_NEIGHBOURS - 1].dist)
                continue;
            const GridEntry& e = gridEntries_[static_cast<std::size_t>(k)];
            if (e.index == self || std::fabs(me.y - e.y) >= me.halfHeight + e.halfHeight) continue;
            AddNeighbour(ag, e.index, distSqr);
            if (ag.nneis == DT_CROWDAGENT_MAX_NEIGHBOURS)
                reach = std::sqrt(ag.neis[DT_CROWDAGENT_MAX_NEIGHBOURS - 1].dist);
        }
        return true;
    };
    if (own < z0 || own > z1) return;
    searchRow(own);
    bool up = true, down = true;
    for (std::int32_t d = 1; up || down; ++d) {
        if (up) up = own + d <= z1 && searchRow(own + d);
        if (down) down = own - d >= z0 && searchRow(own - d);
    }
}

// The velocity the agent wants: along its path, slowing to its end, pushed away from the
// neighbours it is close to.
void Crowd::Steer(dtCrowdAgent& ag) {
    float dvel[3] = {0, 0, 0};
    if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        dtVcopy(dvel, ag.targetPos);
        ag.desiredSpeed = dtVlen(ag.targetPos);
    } else {
        if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)
            SmoothSteerDirection(ag, dvel);
        else
            StraightSteerDirection(ag, dvel);
        const float slowDownRadius = ag.params.radius * 2.0f;
        const float speedScale = DistanceToGoal(ag, slowDownRadius) / slowDownRadius;
        ag.desiredSpeed = ag.params.maxSpeed;
        dtVscale(dvel, dvel, ag.desiredSpeed * speedScale);
    }
    if (ag.params.updateFlags & DT_CROWD_SEPARATION) {
        const float range = ag.params.collisionQueryRange;
        const float invRange = 1.0f / range;
        float disp[3] = {0, 0, 0};
        float w = 0.0f;
        for (int j = 0; j < ag.nneis; ++j) {
            const Position& nei = positions_[static_cast<std::size_t>(ag.neis[j].idx)];
            float diff[3] = {ag.npos[0] - nei.x, 0.0f, ag.npos[2] - nei.z};
            const float distSqr = dtVlenSqr(diff);
            if (distSqr < 0.00001f || distSqr > range * range) continue;
            const float dist = std::sqrt(distSqr);
            const float weight = ag.params.separationWeight * (1.0f - dtSqr(dist * invRange));
            dtVmad(disp, disp, diff, weight / dist);
            w += 1.0f;
        }
        if (w > 0.0001f) {
            dtVmad(dvel, dvel, disp, 1.0f / w);
            const float speedSqr = dtVlenSqr(dvel);
            const float desiredSqr = dtSqr(ag.desiredSpeed);
            if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
        }
    }
    dtVcopy(ag.dvel, dvel);
}

// Whether the corners along the path are to be found again now. Walking along its path an
// agent's corners stay where they are (what is left of a shortest path is the shortest path
// from there on); they are found again when the path changed (new, slid, shortened, entered
// another polygon), when the first corner is near, and at least every third update, for
// the steps aside the agent took.
bool Crowd::CornersDue(const dtCrowdAgent& ag, int self) {
    Plan& plan = plans_[static_cast<std::size_t>(self)];
    const dtPathCorridor& c = ag.corridor;
    const float* target = c.getTarget();
    const bool same = plan.cornerCount == ag.ncorners && ag.ncorners > 0 &&
                      plan.pathCount == c.getPathCount() && plan.firstPoly == c.getFirstPoly() &&
                      plan.lastPoly == c.getLastPoly() && dtVequal(plan.target, target) &&
                      !ShortensPath(ag);
    // Near: within what it walks in a few updates, and twice its radius (turns are anticipated).
    const float near = ag.params.radius * 2.0f + ag.params.maxSpeed * kCornerInterval * dt_;
    const bool far = dtVdist2DSqr(ag.npos, &ag.cornerVerts[0]) > near * near;
    if (same && far && ++plan.cornerAge < kCornerInterval) return false;
    plan.cornerAge = 0;
    plan.pathCount = c.getPathCount();
    plan.firstPoly = c.getFirstPoly();
    plan.lastPoly = c.getLastPoly();
    dtVcopy(plan.target, target);
    plan.cornerCount = -1;  // set once they are found
    return true;
}

bool Crowd::PlansThisUpdate(const dtCrowdAgent& ag, int self) const {
    std::uint64_t interval = 1;
    if (ag.params.obstacleAvoidanceType == 1) interval = kLowPlanInterval;
    if (ag.params.obstacleAvoidanceType == 2) interval = kMediumPlanInterval;
    return (updates_ + static_cast<std::uint64_t>(self)) % interval == 0;
}

// Whether anything around could make it choose other than the velocity it wants: it wants
// to go somewhere, or a neighbour is on the move. An agent standing among others standing
// would only choose to stand.
bool Crowd::HasReasonToPlan(const dtCrowdAgent& ag, int self) const {
    if (onTheMove_[static_cast<std::size_t>(self)]) return true;
    for (int j = 0; j < ag.nneis; ++j)
        if (onTheMove_[static_cast<std::size_t>(ag.neis[j].idx)]) return true;
    return false;
}

// The velocity it takes: the wanted one where nothing is near, else the safest of those
// sampled around it against the neighbours' and the walls' courses.
void Crowd::PlanVelocity(dtCrowdAgent& ag, int self) {
    Plan& plan = plans_[static_cast<std::size_t>(self)];
    const bool avoiding = ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE;
    if (!avoiding || !HasReasonToPlan(ag, self)) {
        dtVcopy(ag.nvel, ag.dvel);
        plan.fresh = false;
        return;
    }
    if (plan.fresh && !PlansThisUpdate(ag, self)) {
        // Between plans it keeps the correction it planned, on the velocity it wants now.
        dtVadd(ag.nvel, ag.dvel, plan.offset);
        const float speedSqr = dtVlenSqr(ag.nvel);
        const float top = std::max(ag.desiredSpeed, 0.0f);
        if (speedSqr > top * top) dtVscale(ag.nvel, ag.nvel, top / std::sqrt(speedSqr));
        return;
    }
    // The walls around it, gathered again once it has gone a quarter of its range.
    const float again = ag.params.collisionQueryRange * 0.25f;
    if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > again * again ||
        plan.wallsRange != ag.params.collisionQueryRange ||
        (plan.wallsStale && !ag.boundary.isValid(query_, &filter_))) {
        ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, ag.params.collisionQueryRange,
                           query_, &filter_);
        plan.wallsRange = ag.params.collisionQueryRange;
    }
    plan.wallsStale = false;
    if (ag.nneis == 0 && ag.boundary.getSegmentCount() == 0) {
        dtVcopy(ag.nvel, ag.dvel);
        plan.fresh = false;
        return;
    }
    avoid_->reset();
    for (int j = 0; j < ag.nneis; ++j) {
        const Mover& nei = movers_[static_cast<std::size_t>(ag.neis[j].idx)];
        avoid_->addCircle(nei.pos, nei.radius, nei.vel, nei.dvel);
    }
    // Walls count by where a velocity tried would meet them within a second, and at twice
    // that time, which is no concern past the horizon: a wall further than the fastest
    // velocity tried goes in that time changes no velocity's penalty and is left out (one
    // touching the agent always counts).
    const dtObstacleAvoidanceParams& quality = qualities_[ag.params.obstacleAvoidanceType];
    const float reach =
        (ag.desiredSpeed + 0.001f) * std::min(1.0f, quality.horizTime * 0.5f) * 1.001f + 0.02f;
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* s = ag.boundary.getSegment(j);
        if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
        float t;
        if (dtDistancePtSegSqr2D(ag.npos, s, s + 3, t) >= reach * reach) continue;
        avoid_->addSegment(s, s + 3);
    }
    avoid_->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel,
                                   ag.nvel, &quality, nullptr);
    dtVsub(plan.offset, ag.nvel, ag.dvel);
    plan.fresh = true;
}

// Agents stepped by a move of their own (a squad taking the joystick's step together) keep
// their places among one another, save where a wall stops some: those stand and the ones
// behind step into them. Pushing such a pair apart evenly does not part them: the share of
// the one at the wall pushes it into the wall and sliding along the mesh takes it back, and
// with rows behind, the row at the wall takes most of every push, so the rows behind press
// in further every update. Here the stepped agents are parted among themselves first, each
// kept out of the wall that stopped it (pushed along the wall instead), so that the ones
// behind take what the ones at the wall cannot: they slide along the row at the wall as it
// slides along the wall. An agent that does not give way is not pushed by the others; they
// take its share. Passes repeat, a row further each, until nobody overlaps.
void Crowd::SeparateSteps() {
    // Without a wall in the way they stepped as one and stand as they stood.
    if (!wallStopped_) return;
    auto keepOutOfWall = [this](int index, dtCrowdAgent& ag) {
        const Step& s = steps_[static_cast<std::size_t>(index)];
        const float into = (ag.npos[0] - s.atX) * s.wallX + (ag.npos[2] - s.atZ) * s.wallZ;
        if (into <= 0.0f) return;
        ag.npos[0] -= s.wallX * into;
        ag.npos[2] -= s.wallZ * into;
    };
    for (int pass = 0; pass < kStepPasses; ++pass) {
        bool overlaps = false;
        for (const int i : stepped_) {
            dtCrowdAgent& ag = agents_[i];
            if (!stepMark_[static_cast<std::size_t>(i)] || !ag.active || !Walking(ag)) continue;
            const Step& mine = steps_[static_cast<std::size_t>(i)];
            for (int k = 0; k < ag.nneis; ++k) {
                const int j = ag.neis[k].idx;
                dtCrowdAgent& nei = agents_[j];
                float nx = ag.npos[0] - nei.npos[0], nz = ag.npos[2] - nei.npos[2];
                const float reach = ag.params.radius + nei.params.radius;
                const float distSqr = nx * nx + nz * nz;
                const float apart = reach - kCollisionSlack;
                if (distSqr >= apart * apart) continue;
                if (!stepMark_[static_cast<std::size_t>(j)] || !Walking(nei)) continue;
                const Step& other = steps_[static_cast<std::size_t>(j)];
                const float dist = std::sqrt(distSqr);
                const float pen = reach - dist;
                overlaps = overlaps || pen > kStepTolerance;
                float share;
                if (dist < kStacked) {
                    // Stacked (both stopped in a corner, say), they have no side to part to:
                    // one of them steps straight back out of the wall that stopped it, the
                    // one that gives way, else the later.
                    const bool mineMoves =
                        mine.givesWay == other.givesWay ? i > j : mine.givesWay;
                    const Step& mover = mineMoves ? mine : other;
                    if (mover.wallX == 0.0f && mover.wallZ == 0.0f) continue;  // pushing apart
                    nx = mineMoves ? -mover.wallX : mover.wallX;  // from the neighbour to the agent
                    nz = mineMoves ? -mover.wallZ : mover.wallZ;
                    share = mineMoves ? 1.0f : 0.0f;
                } else {
                    nx /= dist;  // from the neighbour towards the agent
                    nz /= dist;
                    share = mine.givesWay == other.givesWay ? 0.5f : (mine.givesWay ? 1.0f : 0.0f);
                }
                ag.npos[0] += nx * pen * share;
                ag.npos[2] += nz * pen * share;
                nei.npos[0] -= nx * pen * (1.0f - share);
                nei.npos[2] -= nz * pen * (1.0f - share);
                keepOutOfWall(i, ag);
                keepOutOfWall(j, nei);
            }
        }
        if (!overlaps) break;
    }
}

// Agents that overlap are pushed apart, each by part of its share, a few times over.
void Crowd::Collide() {
    // Positions and radii side by side, for the many passes over neighbours.
    for (const int i : active_) {
        const dtCrowdAgent& ag = agents_[i];
        bodies_[static_cast<std::size_t>(i)] = {ag.npos[0], ag.npos[2], ag.params.radius, 0.0f,
                                                0.0f};
    }
    bool moved = false;
    for (int iter = 0; iter < kCollisionIterations; ++iter) {
        bool overlaps = false;
        for (const int i : active_) {
            const dtCrowdAgent& ag = agents_[i];
            if (!Walking(ag)) continue;
            Body& self = bodies_[static_cast<std::size_t>(i)];
            float dispX = 0.0f, dispZ = 0.0f;
            float w = 0.0f;
            for (int j = 0; j < ag.nneis; ++j) {
                const int other = ag.neis[j].idx;
                const Body& nei = bodies_[static_cast<std::size_t>(other)];
                float diffX = self.x - nei.x, diffZ = self.z - nei.z;
                const float reach = self.radius + nei.radius;
                float dist = diffX * diffX + diffZ * diffZ;
                const float apart = reach - kCollisionSlack;
                if (dist > apart * apart) continue;
                dist = std::sqrt(dist);
                float pen = reach - dist;
                if (dist < 0.0001f) {
                    // On top of one another: each goes aside of where it wants to go.
                    diffX = i > other ? -ag.dvel[2] : ag.dvel[2];
                    diffZ = i > other ? ag.dvel[0] : -ag.dvel[0];
                    pen = 0.01f;
                } else {
                    pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolve;
                }
                dispX += diffX * pen;
                dispZ += diffZ * pen;
                w += 1.0f;
            }
            if (w > 0.0001f) {
                dispX *= 1.0f / w;
                dispZ *= 1.0f / w;
                overlaps = true;
            }
            self.dispX = dispX;
            self.dispZ = dispZ;
        }
        if (!overlaps) break;  // nobody is pushed: the iterations left would change nothing
        moved = true;
        for (const int i : active_) {
            if (!Walking(agents_[i])) continue;
            Body& b = bodies_[static_cast<std::size_t>(i)];
            b.x += b.dispX;
            b.z += b.dispZ;
        }
    }
    if (!moved) return;
    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (!Walking(ag)) continue;
        const Body& b = bodies_[static_cast<std::size_t>(i)];
        ag.npos[0] = b.x;
        ag.npos[2] = b.z;
    }
}

void Crowd::Update(float dt) {
    ++updates_;
    dt_ = dt;
    active_.clear();
    for (int i = 0; i < maxAgents_; ++i)
        if (agents_[i].active) active_.push_back(i);

    CheckPaths(dt);
    PlanPaths();
    TidyPaths(dt);
    BuildGrid();

    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (meshChanged_) plans_[static_cast<std::size_t>(i)].wallsStale = true;
        if (Walking(ag)) FindNeighbours(ag, i);
    }
    meshChanged_ = false;

    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (!Walking(ag) || !Following(ag) || !CornersDue(ag, i)) continue;
        ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                              DT_CROWDAGENT_MAX_CORNERS, query_, &filter_);
        if (ShortensPath(ag) && ag.ncorners > 0) {
            const float* target = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
            ag.corridor.optimizePathVisibility(target, ag.params.pathOptimizationRange, query_,
                                               &filter_);
        }
        plans_[static_cast<std::size_t>(i)].cornerCount = ag.ncorners;
    }

    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (Walking(ag) && ag.targetState != DT_CROWDAGENT_TARGET_NONE) Steer(ag);
    }

    // Who goes or wants to go somewhere, as velocities are planned.
    constexpr float kStill = 1e-4f;  // [m²/s²]
    for (const int i : active_) {
        const dtCrowdAgent& ag = agents_[i];
        onTheMove_[static_cast<std::size_t>(i)] =
            dtVlenSqr(ag.dvel) > kStill || dtVlenSqr(ag.vel) > kStill;
        Mover& m = movers_[static_cast<std::size_t>(i)];
        dtVcopy(m.pos, ag.npos);
        m.radius = ag.params.radius;
        dtVcopy(m.vel, ag.vel);
        dtVcopy(m.dvel, ag.dvel);
    }
    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (Walking(ag)) PlanVelocity(ag, i);
    }

    // Velocity changes as fast as the agent can accelerate.
    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (!Walking(ag)) continue;
        dtVcopy(plans_[static_cast<std::size_t>(i)].from, ag.npos);
        const float maxDelta = ag.params.maxAcceleration * dt;
        float dv[3];
        dtVsub(dv, ag.nvel, ag.vel);
        const float ds = dtVlen(dv);
        if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
        dtVadd(ag.vel, ag.vel, dv);
        if (dtVlen(ag.vel) > 0.0001f)
            dtVmad(ag.npos, ag.npos, ag.vel, dt);
        else
            dtVset(ag.vel, 0, 0, 0);
    }

    SeparateSteps();
    Collide();
    for (const int i : stepped_) stepMark_[static_cast<std::size_t>(i)] = 0;
    stepped_.clear();
    wallStopped_ = false;

    // Slides along the mesh to where it went; one that did not move stays as it is.
    for (const int i : active_) {
        dtCrowdAgent& ag = agents_[i];
        if (!Walking(ag)) continue;
        const float* from = plans_[static_cast<std::size_t>(i)].from;
        if (ag.npos[0] != from[0] || ag.npos[1] != from[1] || ag.npos[2] != from[2]) {
            const float to[3] = {ag.npos[0], ag.npos[1], ag.npos[2]};
            MoveAlongSurface(i, to);
        }
        if (!Following(ag)) {
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
            ag.partial = false;
        }
    }
}

}  // namespace engine::navigation_detail
