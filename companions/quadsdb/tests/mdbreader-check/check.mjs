// Reads a quadrangle database with the JavaScript reader mdb-reader and
// compares it to the CSV it was made from: the one user table "Quads", its
// columns "Code" (long) and "Quadrangle" (text, 255 characters), and
// "UsgsCellId" (text, 8 characters) when the CSV's header names a column
// usgs_cell_id, and every record, in storage order.
//
// Usage: node check.mjs DATABASE.mdb LIST.csv
// Exit status: 0 all equal, 1 a difference (listed on stderr), 2 wrong
// usage or unreadable input, 77 mdb-reader is not installed.
import { readFileSync } from "node:fs";

let MDBReader;
try {
  ({ default: MDBReader } = await import("mdb-reader"));
} catch (e) {
  console.error(`mdb-reader is not installed here (run tools/install-node-deps.sh): ${e.message}`);
  // A skip for a user whose npm could not reach its registry; CI needs the check.
  process.exit(process.env.CI === 'true' ? 1 : 77);
}

const [dbPath, csvPath] = process.argv.slice(2);
if (!dbPath || !csvPath) {
  console.error("usage: node check.mjs DATABASE.mdb LIST.csv");
  process.exit(2);
}

// RFC 4180 records; a quoted field may hold commas, doubled quotes and line
// breaks. Kept apart from the C++ reader on purpose, so the two can disagree.
function parseCsv(text) {
  if (text.startsWith("\uFEFF")) text = text.slice(1);
  const records = [];
  let fields = [];
  let field = "";
  let i = 0;
  let quoted = false;
  let fieldStarted = false;
  const endField = () => {
    fields.push(field);
    field = "";
    fieldStarted = false;
  };
  const endRecord = () => {
    endField();
    records.push(fields);
    fields = [];
  };
  while (i < text.length) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i += 2;
      } else if (c === '"') {
        quoted = false;
        i += 1;
      } else {
        field += c;
        i += 1;
      }
    } else if (c === '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
      i += 1;
    } else if (c === ",") {
      endField();
      i += 1;
    } else if (c === "\r" || c === "\n") {
      i += c === "\r" && text[i + 1] === "\n" ? 2 : 1;
      endRecord();
    } else {
      field += c;
      fieldStarted = true;
      i += 1;
    }
  }
  if (fieldStarted || fields.length > 0 || field !== "") endRecord();
  return records;
}

const failures = [];
const expect = (ok, what) => {
  if (!ok) failures.push(what);
};

let reader;
let csvText;
try {
  reader = new MDBReader(readFileSync(dbPath));
  csvText = readFileSync(csvPath, "utf8");
} catch (e) {
  console.error(`cannot read the input: ${e.message}`);
  process.exit(2);
}

const parsed = parseCsv(csvText);
// Blanks are spaces and tabs here, as in quadsdb; JavaScript's trim() would
// take more.
const trimBlanks = (s) => s.replace(/^[ \t]+|[ \t]+$/g, "");
const header = parsed.length > 0 ? parsed[0] : [];
const cellIdAt = header.findIndex((h) => trimBlanks(h).toLowerCase() === "usgs_cell_id");
const records = parsed.slice(1).filter((r) => !(r.length === 1 && r[0] === ""));
const expected = records.map((r) => {
  const code = r[0].trim();
  const row = { Code: code === "" ? null : Number(code), Quadrangle: r[1] };
  if (cellIdAt >= 0) {
    // An empty id, or a record that ends before the column, is stored as null.
    const id = cellIdAt < r.length ? trimBlanks(r[cellIdAt]) : "";
    row.UsgsCellId = id === "" ? null : id;
  }
  return row;
});

const tables = reader.getTableNames();
expect(JSON.stringify(tables) === JSON.stringify(["Quads"]), `tables: ${JSON.stringify(tables)}`);

const table = reader.getTable("Quads");
const cols = table.getColumns().map((c) => ({ name: c.name, type: c.type, size: c.size, nullable: c.nullable }));
const wantCols = [
  { name: "Code", type: "long", size: 4, nullable: true },
  { name: "Quadrangle", type: "text", size: 510, nullable: true },
];
if (cellIdAt >= 0) wantCols.push({ name: "UsgsCellId", type: "text", size: 16, nullable: true });
expect(JSON.stringify(cols) === JSON.stringify(wantCols), `columns: ${JSON.stringify(cols)}`);
expect(table.rowCount === expected.length, `row count ${table.rowCount}, CSV has ${expected.length}`);

const rows = table.getData();
expect(rows.length === expected.length, `read ${rows.length} rows, CSV has ${expected.length}`);
let shown = 0;
for (let k = 0; k < Math.min(rows.length, expected.length) && shown < 10; ++k) {
  const got = rows[k];
  const want = expected[k];
  const cellDiffers = cellIdAt >= 0 && got.UsgsCellId !== want.UsgsCellId;
  const extra = Object.keys(got).length !== Object.keys(want).length;
  if (got.Code !== want.Code || got.Quadrangle !== want.Quadrangle || cellDiffers || extra) {
    failures.push(`row ${k + 1}: read ${JSON.stringify(got)}, CSV line has ${JSON.stringify(want)}`);
    ++shown;
  }
}

if (failures.length > 0) {
  for (const f of failures) console.error(f);
  process.exit(1);
}
// mdb-reader has no public interface to index definitions, so the index is
// not checked here.
console.log(`mdb-reader ${tables.join(",")}: ${rows.length} rows equal to the CSV`);
