// Runs the glTF validator package on one file and prints its report as JSON.
// Usage: node gltf_validate.cjs VALIDATOR_PACKAGE_FOLDER FILE
const fs = require('fs');
const path = require('path');
const validator = require(process.argv[2]);
const file = process.argv[3];
const folder = path.dirname(file);
validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        try {
          resolve(new Uint8Array(fs.readFileSync(path.join(folder, decodeURIComponent(uri)))));
        } catch (e) {
          reject(e.toString());
        }
      }),
  })
  .then((report) => console.log(JSON.stringify(report, null, 2)))
  .catch((e) => {
    console.error(e.toString());
    process.exit(1);
  });
