#pragma once
// NavMeshAgent: walks its object on the navigation mesh, avoiding the other agents
// (the navigation world's crowd, navigation_detail::Crowd). The agent writes its object's position
// every frame after Update; moving the object by other means puts the agent there (as Warp does).
//
// Until there is a mesh under it (before a bake, or with an empty one) an agent stands
// still and SetDestination returns false.
//
// Avoidance costs time in proportion to its quality: a follower walking with its squad
// does well with Low (it plans every third frame and keeps its correction in between), an
// enemy weaving through a fight wants High. An agent standing without a path does not plan
// its velocity at all while everyone near stands too; it is only pushed aside by others.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class NavigationWorld;

// How carefully an agent plans its velocity around the others: None steers straight (the
// others still keep apart from it), Low tries a handful of velocities, High many more and
// looks further around.
enum class ObstacleAvoidanceQuality : std::uint8_t { None, Low, Medium, High };

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;             ///< [m/s] >= 0, top speed along a path
    float acceleration = 8.0f;      ///< [m/s²] > 0
    float angularSpeed = 120.0f;    ///< [deg/s] turning towards the velocity
    float radius = 0.5f;            ///< [m] > 0, for avoiding other agents
    float height = 2.0f;            ///< [m] > 0
    float stoppingDistance = 0.0f;  ///< [m] >= 0, the path ends this close to the destination
    bool updateRotation = true;     ///< turn the object to face where it walks
    /// [m] >= 0: a step by Move that a wall stops within this of the wall's end (a house's
    /// corner) turns along the wall round the end instead; 0: it only slides along the wall.
    float cornerRadius = 1.0f;
    /// Stepped by Move among others stepped so (a squad taking one step), whether it makes
    /// way for them when they press on it. The squad's leader does not: the others go round it.
    bool givesWay = true;
    ObstacleAvoidanceQuality obstacleAvoidanceType = ObstacleAvoidanceQuality::Medium;

    ~NavMeshAgent() override;
    void OnEnable() override;
    void OnDisable() override;

    // Walks to the point of the mesh nearest `target`. False when the agent is not on a mesh.
    bool SetDestination(const glm::vec3& target);
    // Forgets the path; the agent slows down and stands.
    void ResetPath();
    // Slides the agent by `offset` along the mesh surface at once, stopping at its edges and
    // sliding along them, round a wall's end within `cornerRadius`. Not a path: meant for
    // small per-frame steps.
    void Move(const glm::vec3& offset);
    // Puts the agent at the mesh point nearest `position`; false when there is none.
    bool Warp(const glm::vec3& position);
    // Pauses (true) or resumes walking along the path.
    void SetStopped(bool stopped);

    bool isStopped() const { return stopped_; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return pathPending_; }
    glm::vec3 destination() const { return destination_; }
    // [m] along the path to the destination; 0 without a path.
    float remainingDistance() const { return remaining_; }
    glm::vec3 velocity() const { return velocity_; }  ///< [m/s]

    template <class B>
    static void Describe(B& type) {
        type.Field("speed", &NavMeshAgent::speed);
        type.Field("acceleration", &NavMeshAgent::acceleration);
        type.Field("angularSpeed", &NavMeshAgent::angularSpeed);
        type.Field("radius", &NavMeshAgent::radius);
        type.Field("height", &NavMeshAgent::height);
        type.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
        type.Field("updateRotation", &NavMeshAgent::updateRotation);
        type.Field("cornerRadius", &NavMeshAgent::cornerRadius);
        type.Field("givesWay", &NavMeshAgent::givesWay);
        type.Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType);
    }

private:
    friend class NavigationWorld;
    NavigationWorld* navigation_ = nullptr;
    int crowdIndex_ = -1;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool stopped_ = false;
    bool refused_ = false;  // a non-finite position was logged
    glm::vec3 destination_{0.0f};
    glm::vec3 written_{0.0f};  // the position it last gave its object
    glm::vec3 velocity_{0.0f};
    float remaining_ = 0.0f;
    float paramsSpeed_ = -1.0f, paramsAcceleration_ = -1.0f, paramsRadius_ = -1.0f,
          paramsHeight_ = -1.0f;  // what the crowd was last told
    ObstacleAvoidanceQuality paramsQuality_ = ObstacleAvoidanceQuality::Medium;
    bool paramsStanding_ = false;
    int optimizeFrames_ = 0;    // frames left in which the crowd shortens the new path
    float targetMoved_ = 0.0f;  // [m] the path's end slid since it was last shortened
};

}  // namespace engine
