// Checks a GeoJSON layer of quadconv with an independent validator
// (@placemarkio/check-geojson), then what RFC 7946 asks of polygons that the
// validator leaves to the writer: closed outer rings of at least four
// positions, counter-clockwise (section 3.1.6).  Prints the number of
// features and then one line per feature:
//   zem TAB section TAB quadrangle TAB usgs_cell_id TAB lon,lat lon,lat ...
// or, with a second argument "properties":
//   lon,lat ... TAB name=value TAB name=value ...
// (numbers as JavaScript writes them: the shortest text that reads back as
// the same double).  Exit 0 when valid, 1 when not, 77 when the validator
// is not installed.
import { readFileSync } from 'node:fs';

let getIssues;
try {
  ({ getIssues } = await import('@placemarkio/check-geojson'));
} catch (e) {
  console.error('@placemarkio/check-geojson is not installed (tools/install-node-deps.sh): ' + e.message);
  // A skip for a user whose npm could not reach its registry; CI needs the check.
  process.exit(process.env.CI === 'true' ? 1 : 77);
}

const text = readFileSync(process.argv[2], 'utf8');
const issues = getIssues(text);
if (issues.length > 0) {
  for (const i of issues.slice(0, 20)) console.error(`invalid: ${i.message} (${i.from}..${i.to})`);
  process.exit(1);
}
const layer = JSON.parse(text);
if (layer.type !== 'FeatureCollection') {
  console.error('not a FeatureCollection');
  process.exit(1);
}

const same = (a, b) => a[0] === b[0] && a[1] === b[1];
// Twice the signed area in the lon/lat plane: positive when counter-clockwise.
const signedArea = (ring) => {
  let s = 0;
  for (let k = 0; k + 1 < ring.length; ++k) s += ring[k][0] * ring[k + 1][1] - ring[k + 1][0] * ring[k][1];
  return s;
};

const lines = [];
let bad = 0;
layer.features.forEach((f, n) => {
  const g = f.geometry;
  let coords = '';
  if (g && g.type === 'Polygon') {
    const ring = g.coordinates[0];
    if (ring.length < 4 || !same(ring[0], ring[ring.length - 1])) {
      console.error(`feature ${n}: outer ring not closed or too short`);
      ++bad;
    } else if (!(signedArea(ring) > 0)) {
      console.error(`feature ${n}: outer ring not counter-clockwise`);
      ++bad;
    }
    coords = ring.map((p) => `${p[0]},${p[1]}`).join(' ');
  } else if (g && g.type === 'Point') {
    coords = `${g.coordinates[0]},${g.coordinates[1]}`;
  }
  const p = f.properties || {};
  const field = (v) => (v === null || v === undefined ? '' : String(v));
  if (process.argv[3] === 'properties') {
    lines.push([coords, ...Object.entries(p).map(([k, v]) => `${k}=${field(v)}`)].join('\t'));
  } else {
    lines.push(`${field(p.zem)}\t${field(p.section)}\t${field(p.quadrangle)}\t${field(p.usgs_cell_id)}\t${coords}`);
  }
});
if (bad > 0) process.exit(1);
process.stdout.write(`features ${layer.features.length}\n` + lines.map((l) => l + '\n').join(''));
