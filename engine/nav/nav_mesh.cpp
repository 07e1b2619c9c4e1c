/*
 * Turns triangle lists into a one-tile Detour navigation mesh by way of Recast's voxel grid, and
 * answers nearest-point and path queries on it. NavMesh::build empties the old state first, and
 * Impl::build stores the new mesh and query only after its last step has succeeded, so a failure
 * at any step leaves the mesh empty. Queries first bring their points onto the mesh through
 * Impl::nearest, which remembers recent answers. The const queries write to those remembered
 * answers and to scratch buffers in Impl, so calls on one NavMesh must not overlap.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

// Size of the node pool for one path search. A search that uses it up ends with a path towards the
// closest node it reached.
constexpr int kMaxSearchNodes = 4096;
// Must not exceed Detour's DT_VERTS_PER_POLYGON, which is 6: dtCreateNavMeshData refuses larger
// polygons.
constexpr int kMaxVerticesPerPolygon = 6;

// Keeps Recast's error messages for the report.
class BuildContext final : public rcContext {
  public:
    // Logging has to be on, or Recast would not call doLog and failures would carry no detail.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

  protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(message, static_cast<std::size_t>(length));
    }
};

// The free function is part of the type, so the pointers store no deleter, and memory from a
// Recast or Detour allocator goes back through its matching free function.
template <class T, void (*Free)(T*)>
struct FreeWith {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, FreeWith<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, FreeWith<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, FreeWith<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, FreeWith<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail =
    std::unique_ptr<rcPolyMeshDetail, FreeWith<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using DetourMesh = std::unique_ptr<dtNavMesh, FreeWith<dtNavMesh, dtFreeNavMesh>>;
using DetourQuery = std::unique_ptr<dtNavMeshQuery, FreeWith<dtNavMeshQuery, dtFreeNavMeshQuery>>;

// Walkable when flat enough seen from either side, so that the winding of authored
// triangles cannot silently lose the floor.
std::vector<unsigned char> walkable_areas(const std::vector<Vec3>& vertices,
                                          const std::vector<int>& indices, float max_slope) {
    // Smallest vertical share of a unit normal that still counts as flat: 45 degrees gives 0.707,
    // 0 degrees gives 1.
    const float min_up = std::cos(glm::radians(max_slope));
    std::vector<unsigned char> areas(indices.size() / 3, RC_NULL_AREA);
    for (std::size_t t = 0; t < areas.size(); ++t) {
        // Indexes without a range check, so check_triangles must have accepted the lists first.
        const Vec3& a = vertices[indices[3 * t]];
        const Vec3 n =
            glm::cross(vertices[indices[3 * t + 1]] - a, vertices[indices[3 * t + 2]] - a);
        const float length = glm::length(n);
        // The length test comes first because a triangle without area has a zero normal and would
        // divide by zero. A floor wound downwards, with normal (0, -2, 0), gives 2 / 2 = 1 and
        // passes.
        if (length > 0.0f && std::abs(n.y) / length >= min_up) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

// Convex hull of the points seen from above (x, z), as Recast's area marking wants it;
// empty when the points cover no area.
std::vector<float> plan_view_hull(std::vector<Vec3> points) {
    std::vector<float> out;
    const std::size_t n = points.size();
    if (n < 3) return out;
    // The chain below needs the points from left to right, with ties in x ordered by z.
    std::sort(points.begin(), points.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Twice the signed area of o, a, b in plan view. For (0,0), (1,0), (1,1) it is 1; zero means
    // the points lie on one line.
    auto turn = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    // Monotone chain: the lower hull left to right, then the upper hull back.
    std::vector<Vec3> hull(2 * n);
    // Counts the points kept so far. Each pass pushes a point at most once, so 2n entries are
    // enough. Popping on turn <= 0 also drops duplicates and points along a straight edge.
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // Starts at the second-last point, since the last already ends the lower hull. lower_size
    // stops the popping from eating into that lower hull.
    for (std::size_t i = n - 1, lower_size = k + 1; i > 0; --i) {
        while (k >= lower_size && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f) --k;
        hull[k++] = points[i - 1];
    }
    // Points on one line give two going out and one coming back, so k is 3. A square gives k = 5.
    if (k < 4) return out;  // the last point repeats the first: fewer than three corners
    // Leaves out the repeated last point, so a square yields 4 corners and 12 floats. The heights
    // only fill the triples: the marking gets its height range separately.
    for (std::size_t i = 0; i + 1 < k; ++i)
        out.insert(out.end(), {hull[i].x, hull[i].y, hull[i].z});
    return out;
}

}  // namespace

// Reports the first fault it meets. Empty lists pass, so a caller that needs triangles has to test
// for that itself.
std::string check_triangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
    if (indices.size() % 3 != 0) return "the index count is not a multiple of three";
    for (const int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            return "index " + std::to_string(i) + " is outside the " +
                   std::to_string(vertices.size()) + " vertices";
    // Vertices that no triangle uses are tested too, because the grid bounds are taken over all of
    // them and one infinite value would make the grid infinite.
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not a finite number";
    return {};
}

// The query points into the mesh, so it is declared after it and destroyed before it.
struct NavMesh::Impl {
    NavBuildSettings settings;
    DetourMesh mesh;
    DetourQuery query;
    // The default filter accepts polygons with at least one flag set, which is why the build gives
    // walkable polygons the flag 1.
    dtQueryFilter filter;
    Vec3 bounds_min{0.0f}, bounds_max{0.0f};
    int polygons = 0;
    // Scratch space for find_path, allocated once. Its size must match the maximum that find_path
    // passes to Detour.
    std::vector<dtPolyRef> path_polygons = std::vector<dtPolyRef>(kMaxPathPolygons);
    std::vector<float> corner_buffer = std::vector<float>(3 * kMaxCorners);

    // The last few searches asked for, and their answers, the oldest replaced first.
    struct Nearest {
        Vec3 point{0.0f};
        float max_distance = 0.0f;
        // Zero means nothing was found. That answer is remembered as well, so a hopeless search is
        // not repeated either.
        dtPolyRef ref = 0;
        Vec3 nearest{0.0f};
    };
    static constexpr std::size_t kRememberedSearches = 4;
    // Changed from const queries. The refs belong to one particular mesh, so NavMesh::build must
    // clear the entries.
    mutable std::array<std::optional<Nearest>, kRememberedSearches> searches;
    // Slot to overwrite next, going 0, 1, 2, 3 and back to 0.
    mutable std::size_t next_search = 0;

    std::string build(const NavGeometryInput& input);

    // The search below, or its answer when asked the same again: the agents chasing the player
    // all ask for where the player is (one point or a few), frame after frame.
    dtPolyRef nearest(const Vec3& point, float max_distance, Vec3& nearest_point) const {
        // Compares exactly: a point that moved even slightly is a new search. Empty slots match
        // nothing.
        const auto same = [&](const std::optional<Nearest>& s) {
            return s && s->point == point && s->max_distance == max_distance;
        };
        auto found = std::find_if(searches.begin(), searches.end(), same);
        if (found == searches.end()) {
            found = searches.begin() + static_cast<std::ptrdiff_t>(next_search);
            next_search = (next_search + 1) % kRememberedSearches;
            Nearest answer{point, max_distance};
            answer.ref = search_nearest(point, max_distance, answer.nearest);
            *found = answer;
        }
        // The point means something only when the returned ref is not zero.
        nearest_point = (*found)->nearest;
        return (*found)->ref;
    }

    // Searches a growing box around `point`: the nearest polygon is almost always close by,
    // and a box over the whole mesh tests every polygon.
    dtPolyRef search_nearest(const Vec3& point, float max_distance, Vec3& nearest_point) const {
        if (!query) return 0;
        // Distance to the far side of the bounds on each axis, so that a box of this half size
        // holds the whole mesh. With bounds 0 to 10 and a point at 12 it is max(12, 2) = 12.
        const Vec3 far = glm::max(glm::abs(point - bounds_min), glm::abs(point - bounds_max));
        const float reach = std::max({far.x, far.y, far.z});
        // A negative distance asks for the whole mesh. A larger one than needed is cut to the
        // reach, which saves useless rounds.
        const float limit = max_distance < 0.0f ? reach : std::min(max_distance, reach);
        // With a limit of 10 the half sizes are 1, 4 and 10. The min makes the last round land
        // exactly on the limit, which ends the loop.
        for (float half = std::min(1.0f, limit);; half = std::min(half * 4.0f, limit)) {
            const Vec3 extents(half);
            dtPolyRef ref = 0;
            query->findNearestPoly(glm::value_ptr(point), glm::value_ptr(extents), &filter, &ref,
                                   glm::value_ptr(nearest_point));
            if (ref || half >= limit) return ref;
        }
    }
};

// impl_ exists from here on, so the other methods use it without a null test.
NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

int NavMesh::polygon_count() const { return impl_->polygons; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }
// NavMesh keeps ownership: the next build frees this mesh, so holders must let go of the pointer
// before then.
dtNavMesh* NavMesh::detour_mesh() const { return impl_->mesh.get(); }

// The query goes before the mesh it points into, and the remembered searches go too, since their
// refs mean nothing on another mesh. The settings are kept even when the build then fails.
std::string NavMesh::build(const NavGeometryInput& input, const NavBuildSettings& settings) {
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->searches.fill(std::nullopt);
    impl_->polygons = 0;
    impl_->settings = settings;
    return impl_->build(input);
}

std::string NavMesh::Impl::build(const NavGeometryInput& input) {
    const NavBuildSettings& s = settings;
    // Written as negated comparisons so that NaN, which fails every comparison, is rejected too.
    if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !(s.agent_height > 0.0f) ||
        !(s.agent_radius >= 0.0f) || !(s.max_climb >= 0.0f) ||
        !(s.max_slope >= 0.0f && s.max_slope < 90.0f))
        return "bad settings: sizes must be positive and the slope below 90 degrees";
    if (input.walkable_indices.empty()) return "no walkable geometry";
    if (std::string bad = check_triangles(input.walkable_vertices, input.walkable_indices);
        !bad.empty())
        return "walkable geometry: " + bad;
    for (const auto& obstacle : input.obstacles)
        if (std::string bad = check_triangles(obstacle.vertices, obstacle.indices); !bad.empty())
            return "obstacle: " + bad;

    const std::vector<unsigned char> areas =
        walkable_areas(input.walkable_vertices, input.walkable_indices, s.max_slope);
    if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; }))
        return "no walkable surface: every walkable triangle is too steep";

    // Obstacles count for the bounds too: a wall clipped to the floor's height would not block.
    Vec3 bmin(INFINITY), bmax(-INFINITY);
    // The bounds start inverted at infinity, so the first vertex sets both ends.
    auto extend = [&](const std::vector<Vec3>& vertices) {
        for (const Vec3& v : vertices) {
            bmin = glm::min(bmin, v);
            bmax = glm::max(bmax, v);
        }
    };
    extend(input.walkable_vertices);
    for (const auto& obstacle : input.obstacles) extend(obstacle.vertices);

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    // Sizes become voxel counts, rounded against the agent: height and radius up, climb down. The
    // defaults give 2.0 / 0.1 = 20, 0.4 / 0.1 = 4 and 0.5 / 0.2 = 2.5, so 3 cells. Recast needs a
    // height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent_height / s.cell_height)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / s.cell_height));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    // Border edges longer than 12 world units are split: 60 cells at a cell_size of 0.2.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cell_size);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells. At a cell_size of 0.2, isolated regions under 64 cells (2.56 square
    // units) are dropped, and regions under 400 cells (16 square units) are merged into neighbours
    // where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVerticesPerPolygon;
    cfg.detailSampleDist = s.cell_size * 6.0f;
    cfg.detailSampleMaxError = s.cell_height;
    rcVcopy(cfg.bmin, glm::value_ptr(bmin));
    rcVcopy(cfg.bmax, glm::value_ptr(bmax));
    const Vec3 extent = bmax - bmin;
    // Counted in double and tested before Recast computes int sizes, so the product cannot
    // overflow. A 900 x 900 level needs 20,250,000 cells at 0.5 / 2.5 = 0.2 and fails; at 0.5 it
    // needs 3,240,000 and fits.
    const double columns = std::ceil(extent.x / s.cell_size),
                 rows = std::ceil(extent.z / s.cell_size);
    if (columns * rows > kMaxGridCells)
        return "the level is too large for one navigation grid (" + std::to_string(int(columns)) +
               " x " + std::to_string(int(rows)) + " cells); raise cell_size";
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast rounds to the nearest cell, so an extent under half a cell becomes zero.
    if (cfg.width == 0 || cfg.height == 0) return "no walkable surface: the geometry has no area";

    BuildContext ctx;
    // Reads the collected errors when called; a step that failed without logging one gets no
    // colon.
    auto failed = [&](const char* step) {
        return std::string("Recast failed to ") + step +
               (ctx.errors.empty() ? "" : ": " + ctx.errors);
    };

    // Voxelise: walkable triangles, then obstacles as solid, never walkable, geometry.
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return failed("allocate the voxel grid");
    // Passes the vertices as one flat float array. Element 0 exists because the index list is not
    // empty and its indices were checked.
    if (!rcRasterizeTriangles(&ctx, glm::value_ptr(input.walkable_vertices[0]),
                              static_cast<int>(input.walkable_vertices.size()),
                              input.walkable_indices.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return failed("voxelise the walkable geometry");
    for (const auto& obstacle : input.obstacles) {
        // An obstacle without triangles may have no vertices either, so vertices[0] must not be
        // touched. Any vertices it does have still carve a footprint below.
        if (obstacle.indices.empty()) continue;
        const std::vector<unsigned char> none(obstacle.indices.size() / 3, RC_NULL_AREA);
        if (!rcRasterizeTriangles(&ctx, glm::value_ptr(obstacle.vertices[0]),
                                  static_cast<int>(obstacle.vertices.size()),
                                  obstacle.indices.data(), none.data(),
                                  static_cast<int>(none.size()), *solid, cfg.walkableClimb))
            return failed("voxelise an obstacle");
    }
    // This filter can make low steps walkable again, so it must run before the ledge filter, whose
    // result it would otherwise undo.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return failed("compact the voxel grid");
    // The compact grid replaces this one, so its memory is released before the later steps
    // allocate theirs.
    solid.reset();

    // Carve obstacle footprints before eroding, so that agents keep their radius from them too.
    for (const auto& obstacle : input.obstacles) {
        const std::vector<float> hull = plan_view_hull(obstacle.vertices);
        // A wall without thickness is a line from above and has no footprint; it blocks through
        // its voxels alone.
        if (hull.empty()) continue;
        float low = INFINITY, high = -INFINITY;
        for (const Vec3& v : obstacle.vertices) {
            low = std::min(low, v.y);
            high = std::max(high, v.y);
        }
        // The range reaches max_climb below the base, to catch the floor it stands on, and one
        // voxel above the top, for rounded-up heights. An obstacle from 0 to 2 clears -0.4 to 2.1
        // by default.
        rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3),
                             low - s.max_climb, high + s.cell_height, RC_NULL_AREA, *compact);
    }
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return failed("keep the agent radius from edges");
    // The regions grow from the distance field, so it has to be built first. The border is 0
    // because there is a single tile.
    if (!rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("divide the walkable area into regions");

    ContourSet contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("trace region outlines");
    PolyMesh polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return failed("build polygons");
    // Recast counts an empty result as success, so it is caught here.
    if (polys->npolys == 0)
        return "no walkable surface: what is flat enough is too small for the agent, too low "
               "under something, or covered by obstacles";
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    // Samples heights from the compact grid, which therefore has to live until this step.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return failed("build height detail");

    // Detour only walks polygons whose flags pass its filter.
    for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these three in world units, not in the voxel counts held by cfg.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.max_climb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets the box searches of search_nearest skip most polygons.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int data_size = 0;
    if (!dtCreateNavMeshData(&params, &data, &data_size))
        return "the level is too detailed for one navigation tile (" +
               std::to_string(polys->nverts) + " vertices); raise cell_size";

    DetourMesh built(dtAllocNavMesh());
    if (!built || dtStatusFailed(built->init(data, data_size, DT_TILE_FREE_DATA))) {
        // The mesh takes over the data only when init succeeds, so until then it must be freed
        // here.
        dtFree(data);
        return "Detour failed to load the navigation mesh";
    }
    DetourQuery built_query(dtAllocNavMeshQuery());
    if (!built_query || dtStatusFailed(built_query->init(built.get(), kMaxSearchNodes)))
        return "Detour failed to set up path queries";

    // Nothing below can fail. Moving the pointers leaves the Detour mesh at its address, so the
    // query's link to it stays valid.
    mesh = std::move(built);
    query = std::move(built_query);
    polygons = polys->npolys;
    bounds_min = Vec3(polys->bmin[0], polys->bmin[1], polys->bmin[2]);
    bounds_max = Vec3(polys->bmax[0], polys->bmax[1], polys->bmax[2]);
    return {};
}

std::optional<Vec3> NavMesh::nearest_point(const Vec3& point, float max_distance) const {
    Vec3 nearest;
    if (!impl_->nearest(point, max_distance, nearest)) return std::nullopt;
    return nearest;
}

NavPath NavMesh::find_path(const Vec3& from, const Vec3& to) const {
    NavPath path;
    // The const of this method does not reach through impl_, which allows writing to the scratch
    // buffers.
    Impl& m = *impl_;
    Vec3 start, end;
    const dtPolyRef start_ref = m.nearest(from, -1.0f, start);
    const dtPolyRef end_ref = m.nearest(to, -1.0f, end);
    if (!start_ref || !end_ref) return path;

    int polygon_count = 0;
    // An unreachable target still counts as success: the polygons then lead to the closest one
    // reached.
    const dtStatus found =
        m.query->findPath(start_ref, end_ref, glm::value_ptr(start), glm::value_ptr(end), &m.filter,
                          m.path_polygons.data(), &polygon_count, kMaxPathPolygons);
    if (dtStatusFailed(found) || polygon_count == 0) return path;
    // Short of the target, aim at the point of the last reachable polygon nearest to it.
    const dtPolyRef last = m.path_polygons[polygon_count - 1];
    Vec3 goal = end;
    if (last != end_ref)
        m.query->closestPointOnPoly(last, glm::value_ptr(end), glm::value_ptr(goal), nullptr);

    int corner_count = 0;
    // Pulls the polygon corridor tight into corners. A full buffer keeps the corners found so far.
    const dtStatus straightened = m.query->findStraightPath(
        glm::value_ptr(start), glm::value_ptr(goal), m.path_polygons.data(), polygon_count,
        m.corner_buffer.data(), nullptr, nullptr, &corner_count, kMaxCorners);
    if (dtStatusFailed(straightened)) return path;
    path.corners.reserve(static_cast<std::size_t>(corner_count));
    for (int i = 0; i < corner_count; ++i)
        path.corners.emplace_back(m.corner_buffer[3 * i], m.corner_buffer[3 * i + 1],
                                  m.corner_buffer[3 * i + 2]);
    // Needs all three: the last polygon is the target's, the search was not partial, and the
    // corners fitted. A route cut at kMaxPathPolygons already fails the first.
    path.complete = last == end_ref && !dtStatusDetail(found, DT_PARTIAL_RESULT) &&
                    !dtStatusDetail(straightened, DT_BUFFER_TOO_SMALL);
    return path;
}

}  // namespace engine
