// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Usage: velmora6_icon OUTPUT.svg SIZE
// Writes the program's icon: the finished figure in white on a black rounded
// square, as SVG. Each curve is a polyline through the very pixels the program
// joins, one point per degree, taken from the animation's own point functions.
//
// SIZE is the pixel size the icon is drawn for, and only sets the line width:
// 0.7 px up to 134 px, 1/192 of the size above. At 48 px the nineteen curves
// cross about every two pixels, so whole-pixel lines would turn the figure
// into a grey square, and thinner ones fade; at 256 px and up, lines of one
// pixel and more keep the mesh as open as the program's window shows it.
#include "app/SweptEllipse.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Point {
    int x;
    int y;
};

// One curve's points for degrees 0..360, consecutive repeats dropped.
std::vector<Point> Curve(int phase)
{
    std::vector<Point> points;
    for (int n = 0; n <= sweep::kFrames; ++n) {
        const Point p{sweep::PointX(n, phase), sweep::PointY(n)};
        if (points.empty() || points.back().x != p.x || points.back().y != p.y)
            points.push_back(p);
    }
    return points;
}

std::string Svg(int size)
{
    std::vector<std::vector<Point>> curves;
    for (int phase = sweep::kFirstPhase; phase <= sweep::kLastPhase; phase += sweep::kPhaseStep)
        curves.push_back(Curve(phase));

    int left = curves[0][0].x;
    int right = left;
    int top = curves[0][0].y;
    int bottom = top;
    for (const auto& curve : curves) {
        for (const Point& p : curve) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    // A pixel (x, y) is the unit square from (x, y); lines run through centres.
    // The square background leaves a margin of 6% around the figure; its
    // rounded corners stay clear of the figure's corners.
    const double side = std::max(right - left, bottom - top) + 1;
    const double margin = side * 0.06;
    const double view = side + 2 * margin;
    const double x0 = (left + right + 1) / 2.0 - view / 2;
    const double y0 = (top + bottom + 1) / 2.0 - view / 2;
    const double stroke = view / size * std::max(0.7, size / 192.0);

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
        << "\" viewBox=\"" << x0 << ' ' << y0 << ' ' << view << ' ' << view << "\">\n"
        << "<rect x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"" << view << "\" height=\"" << view
        << "\" rx=\"" << 2 * margin << "\" fill=\"#000\"/>\n"
        << "<g fill=\"none\" stroke=\"#fff\" stroke-width=\"" << stroke
        << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const auto& curve : curves) {
        svg << "<polyline points=\"";
        for (std::size_t i = 0; i < curve.size(); ++i)
            svg << (i ? " " : "") << curve[i].x + 0.5 << ',' << curve[i].y + 0.5;
        svg << "\"/>\n";
    }
    svg << "</g>\n</svg>\n";
    return svg.str();
}

} // namespace

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: %s OUTPUT.svg SIZE\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << Svg(size);
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
