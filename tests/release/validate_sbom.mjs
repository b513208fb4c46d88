// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Usage: node validate_sbom.mjs RELEASE_DIR PACKAGES_DIR SDL2_VERSION CONTENTS DEPENDS
// Each bill of materials in the release folder (*.cdx.json) must pass
// CycloneDX's own JSON schema validator (strict: no field the format does not
// define), describe the very package beside it (its SHA-256), list exactly the
// files that CONTENTS ("PACKAGE<TAB>PATH<TAB>SHA-256" lines) says the package
// holds, each as a file component with that SHA-256, and name SDL2 at
// SDL2_VERSION under the zlib licence. Each program file (an executable, a
// library, the WebAssembly and the script that runs it) names what is built
// into it or what it needs, and every library named has a version and a
// licence; a .deb's bill names each package that DEPENDS ("PACKAGE<TAB>NAME
// <TAB>VERSION" lines) says it depends on, at that version.
// PACKAGES_DIR holds the package.json whose node_modules has the validator.
import { createHash } from "node:crypto";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

const [dir, packagesDir, sdl2Version, contentsFile, dependsFile] = process.argv.slice(2);
if (!dependsFile) {
  console.error(
    "usage: node validate_sbom.mjs RELEASE_DIR PACKAGES_DIR SDL2_VERSION CONTENTS DEPENDS",
  );
  process.exit(2);
}
// Tab-separated lines, as a map from each line's first field to a map from
// its second to its third.
const byPackage = (file) => {
  const table = new Map();
  for (const line of readFileSync(file, "utf8").split("\n").filter(Boolean)) {
    const [packageName, key, value] = line.split("\t");
    table.set(packageName, new Map(table.get(packageName)).set(key, value));
  }
  return table;
};
const contents = byPackage(contentsFile);
const depends = byPackage(dependsFile);
// The files that run: what the bills must say is in them, or what they need.
const isProgram = (path) =>
  /\.(exe|dll|wasm|js|so(\.[0-9]+)*)$/.test(path) || /(^|\/)s?bin\//.test(path);
const require = createRequire(resolve(packagesDir, "package.json"));
const { Validation } = require("@cyclonedx/cyclonedx-library");

function* allComponents(components = []) {
  for (const component of components) {
    yield component;
    yield* allComponents(component.components);
  }
}

const bills = readdirSync(dir).filter((name) => name.endsWith(".cdx.json"));
let failures = 0;
const fail = (name, message) => {
  console.error(`FAIL: ${name}: ${message}`);
  failures += 1;
};
if (bills.length === 0) fail(dir, "no *.cdx.json");
for (const name of bills.sort()) {
  const failuresBefore = failures;
  const text = readFileSync(join(dir, name), "utf8");
  const bill = JSON.parse(text);
  const validator = new Validation.JsonStrictValidator(bill.specVersion);
  const errors = await validator.validate(text);
  if (errors !== null) {
    fail(name, `not valid CycloneDX ${bill.specVersion}: ${JSON.stringify(errors, null, 2)}`);
    continue;
  }
  const packageName = name.slice(0, -".cdx.json".length);
  const digest = createHash("sha256")
    .update(readFileSync(join(dir, packageName)))
    .digest("hex");
  const described = (bill.metadata.component.hashes ?? []).find((h) => h.alg === "SHA-256");
  if (described?.content !== digest)
    fail(name, `does not describe ${packageName} (sha256 ${digest})`);

  const components = [...allComponents(bill.components)];
  const files = new Map(
    components
      .filter((c) => c.type === "file")
      .map((c) => [c.name, c.hashes?.find((h) => h.alg === "SHA-256")?.content]),
  );
  const held = contents.get(packageName) ?? new Map();
  if (held.size === 0) fail(name, `${packageName} holds no file`);
  for (const [path, digest] of held)
    if (!files.has(path)) fail(name, `lists no file ${path}`);
    else if (files.get(path) !== digest)
      fail(name, `gives ${path} the SHA-256 ${files.get(path)}, not ${digest}`);
  for (const path of files.keys())
    if (!held.has(path)) fail(name, `lists ${path}, which ${packageName} does not hold`);

  for (const c of components.filter((c) => c.type === "file" && isProgram(c.name)))
    if (!c.components?.length) fail(name, `says nothing of what is in ${c.name}`);
  for (const c of components.filter((c) => c.type === "library"))
    if (!c.version || !c.licenses?.length)
      fail(name, `gives ${c.name} no version or no licence: ${JSON.stringify(c)}`);
  for (const [needed, version] of depends.get(packageName) ?? [])
    if (!components.some((c) => c.name === needed && c.version === version))
      fail(name, `names no ${needed} ${version}, which ${packageName} depends on`);

  const sdl2 = components.find((c) => c.name === "SDL2" || c.name === "libsdl2-2.0-0");
  const expression = sdl2?.licenses?.[0]?.expression;
  if (!sdl2 || !sdl2.version.startsWith(sdl2Version) || expression !== "Zlib")
    fail(name, `names no SDL2 ${sdl2Version} under Zlib: ${JSON.stringify(sdl2)}`);
  if (failures === failuresBefore)
    console.log(
      `ok      ${name}: valid CycloneDX ${bill.specVersion}, ${files.size} files, ${sdl2.name} ${sdl2.version} (${expression})`,
    );
}
process.exit(failures === 0 ? 0 : 1);
