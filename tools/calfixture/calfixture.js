#!/usr/bin/env node
// Writes tests/calendar/data/astro_1900_2100.txt: the moments of the 24 solar
// terms of every year 1900..2100 and of every new moon in those years,
// computed with the npm package astronomy-engine (pinned in package.json),
// as an independent reference for the calendar's own series.
// Usage (from this folder): npm install && node calfixture.js
//
// Two conventions are the calendar's own and are used here too, so that the
// comparison measures the series alone: delta T (TT - UT) is the calendar's
// model (below), and a new moon is the moment the apparent longitudes of
// Moon and Sun are equal (the Sun with its aberration, the Moon with its
// light time). astronomy-engine's own MoonPhase takes the Sun without
// aberration, which would put every new moon about 40 s later.
//
// Each line is one event, its moment as a Julian day of Beijing civil time
// (UT + 8 h) to 1e-6 day:
//   T <year> <index 0 小寒 .. 23 冬至> <JD>   apparent solar longitude 285 + 15 index
//   M <JD>                                  apparent Moon-Sun elongation 0
'use strict';
const fs = require('fs');
const path = require('path');
const A = require('astronomy-engine');
const pkg = JSON.parse(fs.readFileSync(path.join(__dirname, 'node_modules', 'astronomy-engine', 'package.json'), 'utf8'));

// The calendar's delta T in seconds for a decimal year y: a cubic per
// interval before 2015, then a blend into -20 + 31 ((y - 1820) / 100)^2
// over a century.
const DT_TABLE = [
  -4000, 108371.7, -13036.8, 392.0, 0, -500, 17201.0, -627.82, 16.17, -0.3413,
  -150, 12200.6, -346.41, 5.403, -0.1593, 150, 9113.8, -328.13, -1.647, 0.0377,
  500, 5707.5, -391.41, 0.915, 0.3145, 900, 2203.4, -283.45, 13.034, -0.1778,
  1300, 490.1, -57.35, 2.085, -0.0072, 1600, 120.0, -9.81, -1.532, 0.1403,
  1700, 10.2, -0.91, 0.51, -0.037, 1800, 13.4, -0.72, 0.202, -0.0193,
  1830, 7.8, -1.81, 0.416, -0.0247, 1860, 8.3, -0.13, -0.406, 0.0292,
  1880, -5.4, 0.32, -0.183, 0.0173, 1900, -2.3, 2.06, 0.169, -0.0135,
  1920, 21.2, 1.69, -0.304, 0.0167, 1940, 24.2, 1.22, -0.064, 0.0031,
  1960, 33.2, 0.51, 0.231, -0.0109, 1980, 51.0, 1.29, -0.026, 0.0032,
  2000, 63.87, 0.1, 0, 0, 2005, 64.7, 0.4, 0, 0, 2015, 69,
];
function parabola(y, k) { const u = (y - 1820) / 100; return -20 + k * u * u; }
function deltaTYear(y) {
  if (y >= 2015) {
    if (y > 2115) return parabola(y, 31);
    return parabola(y, 31) - (parabola(2015, 31) - 69) * (2115 - y) / 100;
  }
  let i = 0;
  while (i + 1 < 20 && y >= DT_TABLE[(i + 1) * 5]) ++i;
  const r = DT_TABLE.slice(i * 5, i * 5 + 6);
  const u = (y - r[0]) / (r[5] - r[0]) * 10;
  return r[1] + r[2] * u + r[3] * u * u + r[4] * u * u * u;
}
A.SetDeltaTFunction((ut) => deltaTYear(ut / 365.2425 + 2000));

// Apparent Moon-Sun elongation in degrees, -180..180.
const LIGHT_DAYS_PER_AU = 1 / A.C_AUDAY;
function elongation(t) {
  const moonNow = A.EclipticGeoMoon(t);
  const moon = A.EclipticGeoMoon(t.AddDays(-moonNow.dist * LIGHT_DAYS_PER_AU));
  let d = moon.lon - A.SunPosition(t).elon;
  d -= 360 * Math.round(d / 360);
  return d;
}

const BEIJING = 8 / 24;
const jdOf = (t) => t.ut + 2451545 + BEIJING;
const fmt = (jd) => jd.toFixed(6);
const yearOf = (jd) => new Date((jd - 2440587.5) * 86400000).getUTCFullYear();

const lines = [];
lines.push(`# Solar terms and new moons 1900..2100 from astronomy-engine ${pkg.version}, made by`);
lines.push('# tools/calfixture/calfixture.js. Julian days of Beijing civil time (UT + 8 h).');

for (let y = 1900; y <= 2100; ++y) {
  // Start the search a little before 小寒 of the year (Beijing 1 January).
  let start = A.MakeTime(new Date(Date.UTC(y, 0, 1) - 8 * 3600000));
  for (let i = 0; i < 24; ++i) {
    const lon = (285 + 15 * i) % 360;
    const t = A.SearchSunLongitude(lon, start, 40);
    if (!t) throw new Error(`no term ${i} in ${y}`);
    const jd = jdOf(t);
    if (yearOf(jd) !== y) throw new Error(`term ${i} of ${y} falls in ${yearOf(jd)}`);
    lines.push(`T ${y} ${i} ${fmt(jd)}`);
    start = t.AddDays(10);
  }
}

let t = A.MakeTime(new Date(Date.UTC(1900, 0, 1) - 8 * 3600000));
for (;;) {
  // The engine's new moon is within a minute of the apparent one: bracket
  // around it and search the apparent elongation.
  const g = A.SearchMoonPhase(0, t, 40);
  const m = A.Search(elongation, g.AddDays(-0.1), g.AddDays(0.1), { dt_tolerance_seconds: 0.01 });
  const jd = jdOf(m);
  if (yearOf(jd) > 2100) break;
  lines.push(`M ${fmt(jd)}`);
  t = m.AddDays(20);
}

const target = path.join(__dirname, '..', '..', 'tests', 'calendar', 'data', 'astro_1900_2100.txt');
fs.writeFileSync(target, lines.join('\n') + '\n');
console.log(`wrote ${target}: ${lines.length - 2} events`);
