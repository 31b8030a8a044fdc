// Validates the content files of data folders against the schemas beside this file.
//   node schema/validate.mjs DATA_DIR...                  exit 0 when every file is valid, 1 otherwise
//   node schema/validate.mjs --expect-invalid DATA_DIR... exit 0 only when some file is invalid
// Exit 2 when a schema or a file cannot be read at all.
import { existsSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const expectInvalid = args[0] === "--expect-invalid";
const folders = expectInvalid ? args.slice(1) : args;
if (folders.length === 0) {
  console.error("usage: node validate.mjs [--expect-invalid] DATA_DIR...");
  process.exit(2);
}

function readJson(path) {
  let text = readFileSync(path, "utf8");
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  return JSON.parse(text);
}

// The validator is a node module that scripts/bootstrap installs; without it, one line that says so.
let Ajv2020;
try {
  ({ default: Ajv2020 } = await import("ajv/dist/2020.js"));
} catch (e) {
  if (e.code !== "ERR_MODULE_NOT_FOUND") throw e;
  console.error(`validate: the schema validator (ajv) is not installed in ${here}/node_modules: run scripts/bootstrap`);
  process.exit(2);
}

let validators;
try {
  const ajv = new Ajv2020({ allErrors: true, strict: true, strictTuples: false });
  // The settings form's group and one-line help of each setting: annotations, no constraints.
  ajv.addKeyword({ keyword: "group", schemaType: "string" });
  ajv.addKeyword({ keyword: "help", schemaType: "string" });
  ajv.addSchema(readJson(join(here, "conversation.schema.json")));
  validators = {
    "convs.json": ajv.compile(readJson(join(here, "convs.schema.json"))),
    "convselectors.json": ajv.compile(readJson(join(here, "convselectors.schema.json"))),
    "topicsandconvs.json": ajv.compile(readJson(join(here, "topicsandconvs.schema.json"))),
  };
  validators.settings = ajv.compile(readJson(join(here, "settings.schema.json")));
} catch (e) {
  console.error(`validate: cannot load the schemas: ${e.message}`);
  process.exit(2);
}

let invalid = 0;
for (const folder of folders) {
  for (const [file, validate] of Object.entries(validators)) {
    // The settings file is the data folder's own, and optional.
    const path = file === "settings" ? join(folder, "settings.json") : join(folder, "content", file);
    if (file === "settings" && !existsSync(path)) continue;
    let data;
    try {
      data = readJson(path);
    } catch (e) {
      console.error(`validate: cannot read ${path}: ${e.message}`);
      process.exit(2);
    }
    if (validate(data)) {
      console.log(`valid: ${path}`);
      continue;
    }
    invalid += 1;
    for (const error of validate.errors) console.log(`invalid: ${path}: ${error.instancePath || "/"} ${error.message}`);
  }
}
if (expectInvalid) process.exit(invalid > 0 ? 0 : 1);
process.exit(invalid > 0 ? 1 : 0);
