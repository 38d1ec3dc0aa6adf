// How a swaying backdrop is cheapest to show in the browser: bare pages only, no game. Each
// page is the phone page (412 x 915 CSS pixels at 2.6) with a canvas of the game's size, run
// for the same seconds in the same browser, one after the other, three times (the median
// counts); the cost is the CPU of Chromium's renderer and GPU processes, as in
// bench/web-idle.mjs.
//
//   clear        the reference: a WebGL canvas cleared whole at every animation frame
//   copy         the backdrop drawn whole into a kept WebGL canvas on every other frame, a
//                small box every frame (the least the game does today)
//   img+kept     the backdrop as an <img> behind a see-through WebGL canvas, moved by a CSS
//                transform one device pixel every other frame; the canvas keeps its pixels
//                and draws a small scissored box every frame
//   img+whole    as img+kept, the canvas not kept: cleared see-through and the box drawn
//                every frame
//   img+desync   as img+kept, the context asked for as desynchronized (low latency)
//   img+layers   as img+kept, the box as large as the dial's handle turning (up to 540 x 540)
//                and eight pictures blended over each other in it
//   img+cut      as img+layers, each picture's quad cut to the box rather than left to the
//                scissor
//   img+2d       as img+kept, the canvas a 2D one
//   img+still    as img+kept, the canvas drawn once and never again (the backdrop alone)
//   img+small    as img+still, the box in a small WebGL canvas of its own drawn every frame
//
//   node bench/web-layers.mjs [--runs 3] [--seconds 10] [--only a,b]
import { findChromium, kPhone, options } from '../tests/web/harness.mjs';
import { loadDriver } from '../tests/web/driver.mjs';
import { measure } from './web-cpu.mjs';

const o = options();
const runs = Number(o.runs || 3);
const seconds = Number(o.seconds || 10);
// The page for one variant. The backdrop is a made picture a little larger than the canvas
// (noise over a gradient, so nothing about it compresses), swayed in whole device pixels.
const page = (variant, w, h) => `<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden }
canvas { display: block; position: absolute; left: 0; top: 0; width: 100vw; height: 100vh }
#back { position: absolute; left: 0; top: 0; will-change: transform }
#small { width: 100px; height: 100px; left: 150px; top: 400px }</style>
</head><body><img id="back" hidden><canvas id="canvas" width="${w}" height="${h}"></canvas><script>
const variant = ${JSON.stringify(variant)};
const dpr = window.devicePixelRatio;
const W = ${w}, H = ${h}, BW = W + 40, BH = H + 40;
window.framesRun = 0;
window.ready = false;
const canvas = document.getElementById('canvas');
const back = document.getElementById('back');
function picture() {
  const c = document.createElement('canvas');
  c.width = BW; c.height = BH;
  const x = c.getContext('2d');
  const g = x.createLinearGradient(0, 0, BW, BH);
  g.addColorStop(0, '#203040'); g.addColorStop(1, '#806020');
  x.fillStyle = g; x.fillRect(0, 0, BW, BH);
  const d = x.getImageData(0, 0, BW, BH);
  for (let i = 0; i < d.data.length; i += 4) { const n = (Math.random() * 40) | 0; d.data[i] += n; d.data[i + 1] += n; d.data[i + 2] += n; }
  x.putImageData(d, 0, 0);
  return c;
}
// One device pixel every other frame, back and forth over 20 pixels across and 10 down.
function sway(n) {
  const s = n >> 1;
  const tri = (p, k) => { const m = s % (2 * k); return m < k ? m : 2 * k - m; };
  return [tri(s, 20) - 20, tri(s, 10) - 10];
}
async function start() {
  const pic = picture();
  if (variant === 'clear') {
    const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false });
    const frame = () => { window.framesRun += 1; gl.clearColor((window.framesRun % 60) / 60, 0.1, 0.2, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); };
    window.ready = true; requestAnimationFrame(frame); return;
  }
  // A program that copies the picture over the whole canvas, offset by o (in clip space).
  const quads = (gl) => {
    const vs = 'attribute vec2 p; varying vec2 t; uniform vec2 o; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p + o, 0, 1); }';
    const fs = 'precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, vec2(t.x, 1.0 - t.y)); }';
    const prog = gl.createProgram();
    for (const [k, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) { const sh = gl.createShader(k); gl.shaderSource(sh, src); gl.compileShader(sh); gl.attachShader(prog, sh); }
    gl.linkProgram(prog); gl.useProgram(prog);
    const buf = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, buf);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const loc = gl.getAttribLocation(prog, 'p'); gl.enableVertexAttribArray(loc); gl.vertexAttribPointer(loc, 2, gl.FLOAT, false, 0, 0);
    const tex = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST); gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE); gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, pic);
    return gl.getUniformLocation(prog, 'o');
  };
  if (variant === 'copy') {
    const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true });
    const uo = quads(gl);
    const frame = () => {
      window.framesRun += 1;
      if (window.framesRun % 2 === 0) {
        const [x, y] = sway(window.framesRun);
        gl.disable(gl.SCISSOR_TEST); gl.uniform2f(uo, (2 * x) / W, (2 * y) / H); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      }
      gl.enable(gl.SCISSOR_TEST); gl.scissor(400, 1000, 260, 260);
      gl.clearColor((window.framesRun % 60) / 60, 0.5, 0.2, 1); gl.clear(gl.COLOR_BUFFER_BIT);
      requestAnimationFrame(frame);
    };
    window.ready = true; requestAnimationFrame(frame); return;
  }
  // The backdrop as an element behind the canvas.
  const blob = await new Promise((r) => pic.toBlob(r, 'image/png'));
  back.src = URL.createObjectURL(blob);
  await back.decode();
  back.style.width = BW / dpr + 'px'; back.style.height = BH / dpr + 'px';
  back.hidden = false;
  const move = () => {
    if (window.framesRun % 2 === 0) { const [x, y] = sway(window.framesRun); back.style.transform = 'translate(' + x / dpr + 'px, ' + y / dpr + 'px)'; }
  };
  const box = (gl, n) => { gl.enable(gl.SCISSOR_TEST); gl.scissor(400, 1000, 260, 260); gl.clearColor(((n % 60) / 60) * 0.8, 0.4, 0.2, 0.8); gl.clear(gl.COLOR_BUFFER_BIT); };
  let frame;
  if (variant === 'img+kept' || variant === 'img+whole' || variant === 'img+still' || variant === 'img+small' || variant === 'img+desync') {
    const kept = variant !== 'img+whole';
    const gl = canvas.getContext('webgl', { alpha: true, premultipliedAlpha: true, antialias: false, depth: false, preserveDrawingBuffer: kept, desynchronized: variant === 'img+desync' });
    gl.clearColor(0, 0, 0, 0); gl.clear(gl.COLOR_BUFFER_BIT);
    box(gl, 0);
    let small = null;
    if (variant === 'img+small') {
      const c = document.createElement('canvas'); c.id = 'small'; c.width = 260; c.height = 260; document.body.appendChild(c);
      small = c.getContext('webgl', { alpha: true, premultipliedAlpha: true, antialias: false, depth: false });
    }
    frame = () => {
      window.framesRun += 1; move();
      if (variant === 'img+whole') { gl.disable(gl.SCISSOR_TEST); gl.clearColor(0, 0, 0, 0); gl.clear(gl.COLOR_BUFFER_BIT); }
      if (variant === 'img+kept' || variant === 'img+whole' || variant === 'img+desync') box(gl, window.framesRun);
      if (small) box(small, window.framesRun);
      requestAnimationFrame(frame);
    };
  } else if (variant === 'img+layers' || variant === 'img+cut') {
    // The dial as the game would draw it over the element: its turning box cleared see-through
    // and eight pictures laid over each other in it, blended.
    const gl = canvas.getContext('webgl', { alpha: true, premultipliedAlpha: true, antialias: false, depth: false, preserveDrawingBuffer: true });
    const uo = quads(gl);
    gl.enable(gl.BLEND); gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    frame = () => {
      window.framesRun += 1; move();
      const t = (window.framesRun * 1.5 * Math.PI) / 180, w = Math.round(100 + 440 * Math.abs(Math.cos(t))), h = Math.round(100 + 440 * Math.abs(Math.sin(t)));
      gl.enable(gl.SCISSOR_TEST); gl.scissor(270, 900, w, h); gl.clearColor(0, 0, 0, 0); gl.clear(gl.COLOR_BUFFER_BIT);
      if (variant === 'img+cut') {
        // Each picture's quad cut to the box (what it draws there stays the same).
        const x0 = (2 * 270) / W - 1, y0 = (2 * 900) / H - 1, x1 = (2 * (270 + w)) / W - 1, y1 = (2 * (900 + h)) / H - 1;
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([x0, y0, x1, y0, x0, y1, x1, y1]), gl.STREAM_DRAW);
      }
      for (let k = 0; k < 8; ++k) { gl.uniform2f(uo, k / W, k / H); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); }
      requestAnimationFrame(frame);
    };
  } else if (variant === 'img+2d') {
    const x = canvas.getContext('2d');
    frame = () => {
      window.framesRun += 1; move();
      x.clearRect(400, 1000, 260, 260); x.fillStyle = 'rgba(' + (window.framesRun % 60) * 4 + ', 100, 50, 0.8)'; x.fillRect(400, 1000, 260, 260);
      requestAnimationFrame(frame);
    };
  } else throw new Error('no variant ' + variant);
  window.ready = true; requestAnimationFrame(frame);
}
start();
</script></body></html>`;

const all = ['clear', 'copy', 'img+kept', 'img+whole', 'img+desync', 'img+layers', 'img+cut', 'img+2d', 'img+still', 'img+small'];
const variants = o.only ? o.only.split(',') : all;
const unknown = variants.filter((v) => !all.includes(v));
if (unknown.length || !(runs >= 1) || !(seconds > 0)) {
  console.error(`usage: node bench/web-layers.mjs [--runs N] [--seconds S] [--only ${all.join(',')}]` + (unknown.length ? ` (no page ${unknown.join(', ')})` : ''));
  process.exit(2);
}
const W = Math.round(kPhone.viewport.width * kPhone.deviceScaleFactor), H = Math.round(kPhone.viewport.height * kPhone.deviceScaleFactor);
const { chromium } = loadDriver();
const browser = await chromium.launch({ executablePath: findChromium() });
const results = new Map(variants.map((v) => [v, []]));
try {
  for (let run = 1; run <= runs; ++run)
    for (const v of variants) {
      const context = await browser.newContext(kPhone);
      const p = await context.newPage();
      await p.setContent(page(v, W, H));
      await p.waitForFunction(() => window.ready, null, { timeout: 30000 });
      await p.waitForTimeout(2000);
      const f0 = await p.evaluate(() => window.framesRun);
      const cpu = await measure(seconds * 1000, (t) => p.waitForTimeout(t));
      const fps = ((await p.evaluate(() => window.framesRun)) - f0) / cpu.wall;
      await context.close();
      results.get(v).push({ ...cpu, fps });
      console.log(`run ${run} ${v}: renderer ${cpu.renderer.toFixed(1)} % + GPU ${cpu.gpu.toFixed(1)} % = ${(cpu.renderer + cpu.gpu).toFixed(1)} %, ${fps.toFixed(1)} fps`);
    }
} finally {
  await browser.close();
}
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
console.log(`median of ${runs}, canvas ${W} x ${H}:`);
for (const [v, r] of results)
  console.log(
    `  ${v.padEnd(10)} ${median(r.map((x) => x.renderer + x.gpu)).toFixed(1).padStart(6)} % (renderer ${median(r.map((x) => x.renderer)).toFixed(1)}, GPU ${median(r.map((x) => x.gpu)).toFixed(1)}), ${median(r.map((x) => x.fps)).toFixed(1)} fps`,
  );
