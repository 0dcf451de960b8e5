#pragma once
// Crowd: the agents walking on one navigation mesh, built from Detour's pieces (a path
// corridor, the walls nearby and the velocity sampling of each agent). Agents are the
// library's `dtCrowdAgent` records, so their fields read as the library documents them.
//
// Every update, in this order: paths are checked after the mesh changed, new paths are
// planned (a bounded number a frame, the rest wait in turn), one long path is tidied;
// every agent finds its neighbours and the walls around it, steers along its path, plans
// its velocity around the others, moves; agents stepped by a move of their own where a wall
// stopped some are parted among themselves; every agent is pushed apart from those it
// overlaps and slides along the mesh.
//
// What it saves against planning everything every frame, without walking worse:
// - neighbours come from a grid rebuilt each update, sorted by cell, searched outwards from
//   the agent's own row and, once six are found, only as far as the sixth; the search
//   starts a little beyond where the sixth was last time, the whole range searched only
//   when fewer than six are found there;
// - an agent plans no velocity where that could only give the one it wants (nothing near,
//   or it and all near it standing), and gathers its walls only when it plans, once it has
//   gone a quarter of its range from where it gathered them, its range changed or the mesh
//   changed (not for a new path: the walls do not depend on it); walls further than it
//   could go in the time a wall counts are left out of the planning; an agent of
//   Low avoidance quality (a follower walking with its squad) plans every third update, one
//   of Medium (a member chasing, an enemy) every second, each keeping the correction it
//   planned in between, staggered across the crowd;
// - a path's corners are found again when the path changed, the first corner is near, or
//   three updates have gone by, not every update;
// - an agent that did not move is not slid along the mesh, and a step that ends inside the
//   polygon it stands on (most steps: polygons are metres across) takes no search, only the
//   height there, from the polygon's outline kept with the agent (one height for all of a
//   flat polygon);
// - polygon and corridor checks run only after the mesh changed under the agents.
// Single threaded: the same inputs give the same positions.

#include <cstdint>
#include <memory>
#include <vector>

#include <DetourCrowd.h>

class dtNavMesh;
class dtNavMeshQuery;
class dtObstacleAvoidanceQuery;

namespace engine::navigation_detail {

class Crowd {
public:
    static constexpr int kMaxQualities = 4;  ///< avoidance settings, by obstacleAvoidanceType

    Crowd();
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Sets up room for `maxAgents` on `mesh`; false when memory is short.
    bool Init(int maxAgents, dtNavMesh* mesh);

    void SetAvoidance(int quality, const dtObstacleAvoidanceParams& params);
    const dtObstacleAvoidanceParams& avoidance(int quality) const;
    dtQueryFilter& filter() { return filter_; }

    // The index of a new agent at the mesh point nearest `position`, or -1 when full.
    int AddAgent(const float* position, const dtCrowdAgentParams& params);
    void RemoveAgent(int index);
    void SetParams(int index, const dtCrowdAgentParams& params);
    const dtCrowdAgent* agent(int index) const { return &agents_[index]; }
    dtCrowdAgent* editableAgent(int index) { return &agents_[index]; }

    // Walks to `position` on polygon `ref`; the path is planned in a coming update.
    bool RequestMoveTarget(int index, dtPolyRef ref, const float* position);
    // Walks with the velocity `velocity` (no path).
    bool RequestMoveVelocity(int index, const float* velocity);
    // Forgets the target; the agent slows to a stand.
    bool ResetMoveTarget(int index);

    // Slides the agent to `position` along the mesh, stopping at its edges and sliding along
    // them (the path corridor's movePosition); its npos follows.
    void MoveAlongSurface(int index, const float* position);
    // The agent's step from `from` towards `wanted` was stopped by a wall short of it. When
    // that wall ends within `radius` of where the agent stands, at an outer corner (an
    // obstacle's, such as a house's), the stopped part of the step turns along the wall
    // towards that end, the more the nearer the end: the corner is walked round as if it
    // were rounded. Returns whether it did so and where the step should now go (`rounded`,
    // along the mesh from where the agent stands); false where the step is best left to
    // slide as it did (a long wall, an inside corner, a lean away from the end).
    bool RoundCorner(int index, const float* from, const float* wanted, float radius,
                     float* rounded);

    // The mesh point nearest `position` (as the nearest-polygon query finds it) when that is
    // on polygon `ref` well inside its outline, kept with the agent for the next ask; false
    // when it is not known so.
    bool NearestOnPolygon(int index, dtPolyRef ref, const float* position, float* nearest);
    // Moves the end of the agent's path to `position`, on the path's last polygon (where the
    // search along the surface from the old end would stop at once).
    void MoveTargetOnLastPolygon(int index, const float* position);
    // The agent was just stepped by a move of its own (not by its velocity: a squad member
    // by the joystick), towards `wanted`; the mesh let it go as far as it now stands. In the
    // coming update agents stepped so are kept apart from one another, none pushed into a
    // wall that stopped its step. One that does not give way is pushed aside by no other
    // stepped agent: they go round it.
    void NoteStep(int index, const float* wanted, bool givesWay);

    // Tiles were rebuilt: the next update checks every agent's polygons and path.
    void MeshChanged();

    void Update(float dt);

private:
    struct Polygon {        // the polygon an agent stands on, as its steps need it
        dtPolyRef ref = 0;  // 0: not known (yet, or since the mesh changed)
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        bool flat = false;  // all of it at `height`
        float height = 0.0f;
        float verts[DT_VERTS_PER_POLYGON * 3] = {};
        float edges[DT_VERTS_PER_POLYGON * 3] = {};  // inward x, z and offset of each edge
        float margin = 0.0f;  // [m] clear of all edges counts as inside; infinite: never
    };
    struct Plan {
        float offset[3] = {0, 0, 0};  // planned velocity minus desired, kept between plans
        bool fresh = false;           // offset holds a plan made among the present company
        float from[3] = {0, 0, 0};    // position before this update's moves
        bool wallsStale = false;      // the mesh changed since the walls were gathered
        float wallsRange = 0.0f;      // [m] how far round the walls were gathered
        // The path as it was when its corners were last found, and updates since.
        int cornerAge = 0, cornerCount = -1, pathCount = 0;
        dtPolyRef firstPoly = 0, lastPoly = 0;
        float target[3] = {0, 0, 0};
        Polygon standing, destination;
        float sixth = 0.0f;  // [m] to the sixth nearest neighbour last time; 0: fewer found
    };
    struct Body {  // an agent while agents are pushed apart
        float x, z, radius, dispX, dispZ;
    };
    struct Position {  // an agent where this update found it
        float x, y, z, halfHeight;
    };
    struct Mover {  // an agent as the others plan their velocities around it
        float pos[3], radius, vel[3], dvel[3];
    };
    struct Spot {  // an agent in the neighbour grid, for the distance test
        float x, z;
    };
    struct GridEntry {  // the rest of it, for the few that pass
        float y, halfHeight;
        int index;
    };

    void CheckPaths(float dt);
    void PlanPaths();
    void TidyPaths(float dt);
    void BuildGrid();
    void FindNeighbours(dtCrowdAgent& ag, int self);
    void SearchNeighbours(dtCrowdAgent& ag, int self, float range);
    void Steer(dtCrowdAgent& ag);
    void PlanVelocity(dtCrowdAgent& ag, int self);
    void SeparateSteps();
    void Collide();
    bool PlansThisUpdate(const dtCrowdAgent& ag, int self) const;
    bool CornersDue(const dtCrowdAgent& ag, int self);
    bool HasReasonToPlan(const dtCrowdAgent& ag, int self) const;
    bool StepWithinPolygon(dtCrowdAgent& ag, Polygon& at, const float* position);
    static void KeepEdges(Polygon& at);
    bool Know(Polygon& at, dtPolyRef ref) const;
    static bool WellInside(const Polygon& at, const float* position);
    void HeightAt(const Polygon& at, const float* position, float& height) const;

    int maxAgents_ = 0;
    std::unique_ptr<dtCrowdAgent[]> agents_;
    std::vector<Plan> plans_;
    std::vector<int> active_;
    const dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtObstacleAvoidanceQuery* avoid_ = nullptr;
    dtObstacleAvoidanceParams qualities_[kMaxQualities];
    dtQueryFilter filter_;
    std::vector<dtPolyRef> pathBuffer_;
    // The neighbour grid over the crowd's extent: entries sorted by cell, row after row.
    float gridCell_ = 1.0f, gridInverse_ = 1.0f;
    std::int32_t gridX_ = 0, gridZ_ = 0, gridW_ = 0, gridH_ = 0;
    std::vector<int> cellStart_, cellFill_, cellOf_;
    // Side by side, so that a search, the steering and the planning read few cache lines:
    // every agent's position and its motion by its index, and the grid's agents in cell
    // order (the spots alone first).
    std::vector<Position> positions_;
    std::vector<Mover> movers_;
    std::vector<Spot> gridSpots_;
    std::vector<GridEntry> gridEntries_;
    std::vector<Body> bodies_;
    std::vector<unsigned char> onTheMove_;  // by agent: it goes or wants to go somewhere
    std::vector<std::int32_t> cellX_, cellZ_;
    struct Step {  // an agent stepped since the last update
        float wallX = 0, wallZ = 0;  // out of the wall that stopped its last step; 0 if none
        float atX = 0, atZ = 0;      // where that wall stopped it
        bool givesWay = true;
    };
    std::vector<int> stepped_;
    std::vector<Step> steps_;
    std::vector<std::uint8_t> stepMark_;
    bool wallStopped_ = false;  // a wall stopped a step since the last update
    std::uint64_t updates_ = 0;
    float dt_ = 0.0f;     // [s] of the update under way
    int pathCursor_ = 0;  // where the next update starts handing out path plans
    bool meshChanged_ = false;
};

}  // namespace engine::navigation_detail
