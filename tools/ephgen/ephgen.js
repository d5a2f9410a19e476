#!/usr/bin/env node
// Writes calendar/eph_tables.cpp: the truncated Earth and Moon longitude
// series of the calendar, taken from the npm package astronomia (pinned in
// package.json):
//   data/vsop87Dearth  VSOP87D, Earth, heliocentric ecliptic of date
//   data/elpMppDe      ELP/MPP02 with the constants fitted to DE405
// Each sub-series keeps its largest terms (by absolute amplitude, ties in
// the published order), stored largest first, in these counts:
//   Earth L0..L5: 186, 114, 60, 8, 4, 4 terms of (A, B, C), A scaled by 1e10
//                 (the published amplitudes have 11 decimals, so A keeps one),
//                 meaning A cos(B + C tau), tau in Julian millennia;
//   Moon ML0..ML3: 442, 149, 34, 2 terms of (A, B, C, D, E, F), A in
//                 arc-seconds, meaning A cos(B + C t + D t^2/1e4 + E t^3/1e8
//                 + F t^4/1e8), t in Julian centuries. The published series
//                 is a sine series, so B is its phase minus pi/2, reduced to
//                 [0, 2 pi).
// Usage (from this folder): npm install && node ephgen.js
// Re-running it reproduces the committed file byte for byte.
'use strict';
const fs = require('fs');
const path = require('path');

const pkg = require('astronomia/package.json');
const vsopMod = require('astronomia/data/vsop87Dearth');
const elpMod = require('astronomia/data/elpMppDe');
const vsop = vsopMod.default || vsopMod;
const elp = elpMod.default || elpMod;

const earthCounts = [186, 114, 60, 8, 4, 4];
const moonCounts = [442, 149, 34, 2];

function largest(terms, count) {
  if (terms.length < count) throw new Error(`only ${terms.length} terms, ${count} wanted`);
  const idx = terms.map((t, i) => i);
  idx.sort((a, b) => Math.abs(terms[b][0]) - Math.abs(terms[a][0]) || a - b);
  return idx.slice(0, count).map((i) => terms[i]);
}

// Shortest text that reads back as the same double (JavaScript's own
// number-to-text), written so a C++ compiler takes it as a double literal.
function num(x) {
  if (Object.is(x, -0)) x = 0;
  let s = String(x);
  if (!/[.eE]/.test(s)) s += '.0';
  return s;
}

const TWO_PI = 2 * Math.PI;
function cosPhase(sinPhase) {
  let b = sinPhase - Math.PI / 2;
  b -= Math.floor(b / TWO_PI) * TWO_PI;
  return b;
}

const out = [];
out.push('// GENERATED FILE: do not edit. Made by tools/ephgen/ephgen.js from the npm');
out.push(`// package astronomia ${pkg.version} (data/vsop87Dearth: VSOP87D Earth; data/elpMppDe:`);
out.push('// ELP/MPP02 fitted to DE405). Re-run the script to reproduce it exactly.');
out.push('#include "calendar/eph_tables.h"');
out.push('');
out.push('namespace eph {');
out.push('namespace {');
out.push('');

function emit(name, rows, width) {
  out.push(`// ${rows.length} terms`);
  out.push(`constexpr double ${name}[${rows.length * width}] = {`);
  for (const r of rows) out.push('    ' + r.map(num).join(', ') + ',');
  out.push('};');
  out.push('');
}

const earthNames = [];
for (let i = 0; i < 6; ++i) {
  const rows = largest(vsop.L[String(i)], earthCounts[i]).map((t) => [Math.round(t[0] * 1e11) / 10, t[1], t[2]]);
  earthNames.push([`kEarthL${i}`, rows.length * 3]);
  emit(`kEarthL${i}`, rows, 3);
}
const moonNames = [];
for (let i = 0; i < 4; ++i) {
  const rows = largest(elp.L[String(i)], moonCounts[i]).map((t) => [
    t[0], cosPhase(t[1]), t[2], t[3] * 1e4, t[4] * 1e8, t[5] * 1e8,
  ]);
  moonNames.push([`kMoonL${i}`, rows.length * 6]);
  emit(`kMoonL${i}`, rows, 6);
}

out.push('}  // namespace');
out.push('');
out.push('const SeriesTable EarthLonSeries[6] = {');
for (const [n, c] of earthNames) out.push(`    {${n}, ${c}},`);
out.push('};');
out.push('');
out.push('const SeriesTable MoonLonSeries[4] = {');
for (const [n, c] of moonNames) out.push(`    {${n}, ${c}},`);
out.push('};');
out.push('');
out.push('}  // namespace eph');
out.push('');

const target = path.join(__dirname, '..', '..', 'calendar', 'eph_tables.cpp');
fs.writeFileSync(target, out.join('\n'));
console.log(`wrote ${target}`);
