// The glTF export read by others: every file the tool writes from the test
// documents is checked by the Khronos glTF-Validator, then posed by
// three.js (GLTFLoader, AnimationMixer) at several frames of every motion
// and compared vertex by vertex with the plug-in's own pose of the same
// frame (`rigvane pose`).
//
//   node gltf_check.mjs NODE_DIR RIGVANE WORK FILE...
//
// A FILE ending in .xml is a document, exported and posed as above; any
// other is a glTF file written already, which the validator checks.
// NODE_DIR holds node_modules with the pinned packages (scripts/bootstrap
// installs them); WORK receives the exported files (RIGVANE and WORK are
// not used when every FILE is a glTF file). Prints one line per
// document and ends with "N passed, N failed".
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [nodeDir, tool, work, ...docs] = process.argv.slice(2);
if (!docs.length) {
  console.error('usage: node gltf_check.mjs NODE_DIR RIGVANE WORK FILE...');
  process.exit(2);
}
const modules = path.resolve(nodeDir, 'node_modules');
// three.js reports the progress of a data URI's load as a browser does.
globalThis.ProgressEvent ??= class extends Event {
  constructor(type, init = {}) {
    super(type);
    Object.assign(this, init);
  }
};
const THREE = await import(pathToFileURL(path.join(modules, 'three/build/three.module.js')));
const { GLTFLoader } = await import(pathToFileURL(path.join(modules, 'three/examples/jsm/loaders/GLTFLoader.js')));
const validator = createRequire(path.join(modules, 'x.js'))('gltf-validator');

// Messages the validator may give about what it cannot check: the
// visibility extension it does not know, and the animation pointer it
// checks only in part. Anything else fails the file.
const explained = new Set(['UNSUPPORTED_EXTENSION', 'INCOMPLETE_EXTENSION_SUPPORT']);

// Within a ten-thousandth of the model's size.
const relative = 1e-4;

function run(args) {
  return execFileSync(tool, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
}

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const folder = path.dirname(file);
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    externalResourceFunction: (uri) => Promise.resolve(new Uint8Array(fs.readFileSync(path.join(folder, decodeURIComponent(uri))))),
  });
  const bad = report.issues.messages.filter((m) => m.severity <= 1 || (m.severity === 2 && !explained.has(m.code)));
  if (bad.length) throw new Error(`${file}: ${JSON.stringify(bad.slice(0, 5))}`);
}

async function load(file) {
  const bytes = fs.readFileSync(file);
  const loader = new GLTFLoader();
  if (file.endsWith('.gltf')) {
    // The buffer beside the JSON, handed over as the data URI a browser
    // would have fetched.
    const json = JSON.parse(bytes.toString('utf8'));
    for (const b of json.buffers ?? []) {
      const bin = fs.readFileSync(path.join(path.dirname(file), decodeURIComponent(b.uri)));
      b.uri = 'data:application/octet-stream;base64,' + bin.toString('base64');
    }
    return loader.parseAsync(JSON.stringify(json), '');
  }
  return loader.parseAsync(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), '');
}

// The value a STEP sampler holds at time t.
function stepped(times, values, t) {
  let i = 0;
  while (i + 1 < times.length && times[i + 1] <= t) ++i;
  return values[i];
}

// Visibility by KHR_node_visibility, animated through KHR_animation_pointer:
// three.js reads neither, so the check reads the samplers itself.
function visibilityAt(gltf, animationIndex, nodeIndex, t) {
  const json = gltf.parser.json;
  const node = json.nodes[nodeIndex];
  const visible = node.extensions?.KHR_node_visibility?.visible ?? true;
  const animation = json.animations[animationIndex];
  for (const c of animation.channels) {
    const pointer = c.target.extensions?.KHR_animation_pointer?.pointer;
    if (pointer !== `/nodes/${nodeIndex}/extensions/KHR_node_visibility/visible`) continue;
    const s = animation.samplers[c.sampler];
    return { sampler: s, visible };
  }
  return { sampler: null, visible };
}

async function accessorArray(gltf, index) {
  const a = await gltf.parser.getDependency('accessor', index);
  return a.array;
}

// Every mesh of the scene with the glTF mesh it came from.
function meshesOf(gltf) {
  const list = [];
  gltf.scene.traverse((o) => {
    if (!o.isMesh) return;
    const a = gltf.parser.associations.get(o);
    if (a && a.meshes !== undefined) list.push({ object: o, mesh: a.meshes });
  });
  return list;
}

async function checkPoses(doc, file, scale) {
  const gltf = await load(file);
  const json = gltf.parser.json;
  const meshes = meshesOf(gltf);
  const nodeOfMesh = new Map(json.nodes.map((n, i) => [n.mesh, i]).filter(([m]) => m !== undefined));
  let compared = 0;
  for (const [ai, clip] of gltf.animations.entries()) {
    const extras = json.animations[ai].extras;
    const start = extras.start_frame;
    const end = extras.end_frame;
    const span = end - start;
    // The start and end, whole frames a third and two thirds in, and a
    // frame between two whole ones.
    const frames = [...new Set([start, end, Math.round(start + span / 3), Math.round(start + (2 * span) / 3),
      Math.floor(start + span / 2) + 0.5].filter((f) => f >= start && f <= end))];
    for (const frame of frames) {
      const args = ['pose', doc, '--motion', clip.name, '--frame', String(frame)];
      if (scale !== undefined) args.push('--scale', String(scale));
      const pose = JSON.parse(run(args));
      const mixer = new THREE.AnimationMixer(gltf.scene);
      const action = mixer.clipAction(clip);
      action.setLoop(THREE.LoopOnce, 1);
      action.clampWhenFinished = true;
      action.play();
      mixer.setTime(pose.time);
      gltf.scene.updateMatrixWorld(true);
      if (pose.objects.length !== json.meshes?.length ?? 0)
        throw new Error(`${doc}: ${pose.objects.length} posed objects, ${json.meshes?.length} meshes`);
      // The model's size: the largest extent of the posed vertices.
      let size = 0;
      for (const o of pose.objects)
        for (const axis of [0, 1, 2]) {
          const values = o.positions.map((p) => p[axis]);
          size = Math.max(size, Math.max(...values) - Math.min(...values));
        }
      const tolerance = relative * Math.max(size, 1e-9);
      for (const { object, mesh } of meshes) {
        const expected = pose.objects[mesh];
        if (expected.name !== json.meshes[mesh].name) throw new Error(`${doc}: mesh ${mesh} is ${json.meshes[mesh].name}, posed ${expected.name}`);
        const host = object.geometry.attributes._vertex;
        const v = new THREE.Vector3();
        for (let i = 0; i < host.count; ++i) {
          object.getVertexPosition(i, v);
          v.applyMatrix4(object.matrixWorld);
          const p = expected.positions[host.getX(i)];
          const d = Math.hypot(v.x - p[0], v.y - p[1], v.z - p[2]);
          if (!(d <= tolerance))
            throw new Error(`${doc}: ${clip.name} frame ${frame}: ${expected.name} vertex ${host.getX(i)} at ` +
              `[${v.x}, ${v.y}, ${v.z}], the plug-in has [${p}] (off by ${d}, allowed ${tolerance})`);
          ++compared;
        }
        const { sampler, visible } = visibilityAt(gltf, ai, nodeOfMesh.get(mesh), pose.time);
        let shown = visible;
        if (sampler) {
          const times = await accessorArray(gltf, sampler.input);
          const values = await accessorArray(gltf, sampler.output);
          shown = stepped(times, values, Math.fround(pose.time)) !== 0;
        }
        if (shown !== expected.visible)
          throw new Error(`${doc}: ${clip.name} frame ${frame}: ${expected.name} visible ${shown}, the plug-in: ${expected.visible}`);
      }
      mixer.stopAllAction();
      mixer.uncacheRoot(gltf.scene);
    }
  }
  return compared;
}

// The figure as a glTF viewer shows it, at rest, from in front (glTF's
// front faces +Z): standing on the ground 1.7 m tall, its nose towards the
// camera and its left hand (host +X) on the right of the picture, as the
// host's front view shows it, so not mirrored.
async function checkFacing(file) {
  const gltf = await load(file);
  gltf.scene.updateMatrixWorld(true);
  const camera = new THREE.PerspectiveCamera(40, 1, 0.1, 100);
  camera.position.set(0, 0.9, 5);
  camera.lookAt(0, 0.9, 0);
  camera.updateMatrixWorld();
  const points = [];
  for (const { object } of meshesOf(gltf)) {
    const v = new THREE.Vector3();
    for (let i = 0; i < object.geometry.attributes.position.count; ++i)
      points.push(object.getVertexPosition(i, v).applyMatrix4(object.matrixWorld).clone());
  }
  const most = (key, sign) => points.reduce((a, b) => (sign * b[key] > sign * a[key] ? b : a));
  const farthest = (key) => points.reduce((a, b) => (Math.abs(b[key]) > Math.abs(a[key]) ? b : a));
  // The hand is what reaches farthest sideways, the nose farthest forwards
  // or backwards: a mirrored figure has them on the other side.
  const hand = farthest('x').clone().project(camera);
  const nose = farthest('z');
  const problems = [];
  if (!(hand.x > 0.2)) problems.push(`the left hand is not on the right (${hand.x})`);
  if (Math.abs(most('y', -1).y) > 1e-6 || Math.abs(most('y', 1).y - 1.7) > 1e-5) problems.push('not standing 1.7 m tall');
  if (!(nose.z > 0.13 && nose.y > 1.5)) problems.push('the nose does not face +Z');
  if (problems.length) throw new Error(`${file}: ${problems.join('; ')}`);
}

let passed = 0;
let failed = 0;
for (const doc of docs) {
  const stem = path.basename(doc, '.xml');
  try {
    if (!doc.endsWith('.xml')) {
      await validate(doc);
      const json = (await load(doc)).parser.json;
      const count = (list) => (list ?? []).length;
      const targets = (json.meshes ?? []).reduce((n, m) => n + count(m.primitives[0].targets), 0);
      console.log(`ok ${path.basename(doc)}: valid; ${count(json.meshes)} meshes, ` +
        `${count(json.skins?.[0]?.joints) - (json.skins ? 1 : 0)} joints, ${count(json.animations)} animations, ` +
        `${targets} morph targets`);
      ++passed;
      continue;
    }
    fs.mkdirSync(work, { recursive: true });
    const glb = path.join(work, `${stem}.glb`);
    const summary = JSON.parse(run(['gltf', doc, glb]));
    await validate(glb);
    // Poses are compared where no vertex lost an influence.
    const posed = summary.over_four === 0;
    let compared = posed ? await checkPoses(doc, glb, undefined) : 0;
    // The JSON form with its buffer beside it, at another scale.
    const gltfFile = path.join(work, `${stem}.gltf`);
    run(['gltf', doc, gltfFile, '--scale', '1']);
    await validate(gltfFile);
    if (posed) compared += await checkPoses(doc, gltfFile, 1);
    if (stem === 'figure') await checkFacing(glb);
    console.log(`ok ${stem}: ${JSON.stringify(summary)}, ${compared} vertex poses compared`);
    ++passed;
  } catch (e) {
    console.log(`FAIL ${stem}: ${e.message}`);
    ++failed;
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
