// Writes points as GeographicLib's DMS routines write them (decimal
// degrees, degrees and decimal minutes, degrees-minutes-seconds; with
// hemisphere letters, with colons, or signed; latitude first, with a comma,
// or longitude first), has the point text reader read each one (the probe
// given as the argument: one text a line in, "ok LAT LON" or "refused ..."
// out) and checks it reads the point GeographicLib's own DMS.DecodeLatLon
// reads.  Exit 0 when all agree, 1 when not, 77 when the module is not
// installed.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
let DMS;
try {
  DMS = require('geographiclib-dms');
} catch (e) {
  console.error('geographiclib-dms is not installed (tools/install-node-deps.sh): ' + e.message);
  // A skip for a user whose npm could not reach its registry; CI needs the check.
  process.exit(process.env.CI === 'true' ? 1 : 77);
}

// Points over the grid and around it, with digits that round in every
// precision, and a few that carry to the next minute or degree.
const points = [];
for (let i = 0; i < 9; ++i) {
  for (let j = 0; j < 9; ++j) {
    points.push([29.7 + i * 1.5537 + j * 0.000913, -(68.1 + j * 1.5791 + i * 0.000777)]);
  }
}
points.push([41.99999999, -77.99999999], [41.0083333, -77.0083333], [0.5, -0.25], [89.99, -179.99]);

const styles = [];
for (const [trailing, prec] of [[DMS.DEGREE, 4], [DMS.DEGREE, 7], [DMS.MINUTE, 3], [DMS.SECOND, 0], [DMS.SECOND, 2]]) {
  for (const sep of [undefined, ':']) {
    const enc = (angle, ind) => DMS.Encode(angle, trailing, prec, ind, sep);
    styles.push((lat, lon) => [enc(lat, DMS.LATITUDE), enc(lon, DMS.LONGITUDE), ' ']);
    styles.push((lat, lon) => [enc(lat, DMS.LATITUDE), enc(lon, DMS.LONGITUDE), ', ']);
    styles.push((lat, lon) => [enc(lon, DMS.LONGITUDE), enc(lat, DMS.LATITUDE), ' ']);
    styles.push((lat, lon) => [enc(lat, DMS.NONE), enc(lon, DMS.NONE), ' ']);
  }
}

const texts = [];
const expected = [];
for (const [lat, lon] of points) {
  for (const style of styles) {
    const [a, b, between] = style(lat, lon);
    const back = DMS.DecodeLatLon(a, b, false);
    texts.push(a + between + b);
    expected.push([back.lat, -back.lon]);
  }
}

const probe = spawnSync(process.argv[2], [], { input: texts.join('\n') + '\n', encoding: 'utf8' });
if (probe.status !== 0) {
  console.error(`the probe failed: ${probe.status} ${probe.stderr}`);
  process.exit(1);
}
const lines = probe.stdout.split('\n');
let bad = 0;
for (let k = 0; k < texts.length; ++k) {
  const words = lines[k].split(' ');
  const [lat, lon] = expected[k];
  const ok = words[0] === 'ok' && Math.abs(Number(words[1]) - lat) <= 1e-11 && Math.abs(Number(words[2]) - lon) <= 1e-11;
  if (!ok) {
    if (++bad <= 20) console.error(`${JSON.stringify(texts[k])}: read ${lines[k]}, GeographicLib reads ${lat} ${lon}`);
  }
}
console.log(`${texts.length} spellings, ${bad} read otherwise`);
process.exit(bad === 0 ? 0 : 1);
